/*
 * Folds the settings of a scene's live components into one 64-bit number, so that two frames can
 * be compared without keeping a copy of either. PictureDigest walks the tree from each root; Visit
 * handles an object's components and then its children, and AddComponent picks the fields by the
 * component's type. They share one Digest, whose state depends on the order of the words it is
 * given, so the same scene must be walked in the same order to give the same number.
 */
#include "platform/gl/PictureDigest.h"

#include <cstring>
#include <string>
#include <typeinfo>

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/graphics/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"

namespace platform {

namespace {

// A running hash over 64-bit words. For a fixed word each round maps different states to different
// states, and for a fixed state different words to different states, so two runs of equal length
// that differ in a single word end in different values. Runs that differ in several words can
// still collide.
class Digest {
public:
    void Add(uint64_t value) {
        // One round of a 64-bit mix a word: cheap, and a change in any bit reaches every bit.
        state_ = (state_ ^ value) * 0x9E3779B97F4A7C15ull;
        state_ ^= state_ >> 29;
    }
    void Add(const void* pointer) { Add(uint64_t(reinterpret_cast<uintptr_t>(pointer))); }
    // Hashes the bit pattern, not the numeric value: 0.0 and -0.0 count as different, while a NaN
    // with unchanged bits counts as the same.
    void Add(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(uint64_t(bits));
    }
    void Add(bool value) { Add(uint64_t(value ? 1 : 2)); }
    void Add(int value) { Add(uint64_t(uint32_t(value))); }
    void Add(Vec2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(Vec4 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
        Add(v.w);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const std::string& text) {
        // The length goes in first because the packed words alone do not show leading zero bytes:
        // "A" and a zero byte followed by "A" both pack to 0x41, but differ here as 1 and 2.
        Add(uint64_t(text.size()));
        uint64_t word = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            word = (word << 8) | uint8_t(text[i]);
            if (i % 8 == 7) {
                Add(word);
                word = 0;
            }
        }
        // The last, partly filled word; it is 0 when the length is a multiple of 8.
        Add(word);
    }
    void Add(const Material* material) {
        // Without the cast this call would pick this same overload and recurse without end. The
        // address catches a swapped material, the fields below an edit of the same one.
        Add(static_cast<const void*>(material));
        if (material == nullptr) return;
        Add(material->mainColor);
        Add(material->smoothness);
    }
    uint64_t Value() const { return state_; }

private:
    uint64_t state_ = 0xCBF29CE484222325ull;
};

void AddComponent(const Component& component, Digest& d) {
    // Compares the exact dynamic type, so a class derived from one of these matches no branch and
    // adds nothing. A new drawn component, or a new plain field on one of these, needs its own
    // line here or changes to it leave the digest as it was.
    const std::type_info& type = typeid(component);
    if (type == typeid(MeshRenderer)) {
        const auto& c = static_cast<const MeshRenderer&>(component);
        d.Add(int(c.Mesh));
        d.Add(c.GetMaterial().Get());
    } else if (type == typeid(DynamicMeshRenderer)) {
        // The mesh marks when it is edited; its material's colour is a plain field.
        d.Add(static_cast<const DynamicMeshRenderer&>(component).GetMaterial().Get());
    } else if (type == typeid(Outline)) {
        const auto& c = static_cast<const Outline&>(component);
        d.Add(int(c.Mode));
        d.Add(c.OutlineColor);
        d.Add(c.OutlineWidth);
    } else if (type == typeid(WorldText)) {
        const auto& c = static_cast<const WorldText&>(component);
        d.Add(c.Text);
        d.Add(c.Size);
        d.Add(c.TextColor);
    } else if (type == typeid(SpriteRenderer)) {
        const auto& c = static_cast<const SpriteRenderer&>(component);
        d.Add(static_cast<const void*>(c.GetSprite().Get()));
        d.Add(c.Tint);
        d.Add(c.PixelsPerUnit);
        d.Add(c.FlipX);
        d.Add(c.FlipY);
    } else if (type == typeid(ParticleEffect)) {
        const auto& c = static_cast<const ParticleEffect&>(component);
        d.Add(c.ParticleColor);
        d.Add(c.StartSize);
        d.Add(c.Lifetime);
    } else if (type == typeid(Camera)) {
        const auto& c = static_cast<const Camera&>(component);
        d.Add(c.FieldOfView);
        d.Add(c.NearClip);
        d.Add(c.FarClip);
        d.Add(c.Orthographic);
        d.Add(c.OrthographicSize);
        d.Add(c.BackgroundTop);
        d.Add(c.BackgroundBottom);
    } else if (type == typeid(RectTransform)) {
        const auto& c = static_cast<const RectTransform&>(component);
        d.Add(c.AnchorMin);
        d.Add(c.AnchorMax);
        d.Add(c.Pivot);
        d.Add(c.SizeDelta);
        d.Add(c.AnchoredPosition);
    } else if (type == typeid(ScreenImage)) {
        const auto& c = static_cast<const ScreenImage&>(component);
        d.Add(static_cast<const void*>(c.GetSprite().Get()));
        d.Add(c.Tint);
        d.Add(int(c.Type));
        d.Add(c.FillAmount);
        d.Add(c.SliceBorder);
        d.Add(c.PixelsPerUnitMultiplier);
    } else if (type == typeid(ScreenText)) {
        const auto& c = static_cast<const ScreenText&>(component);
        d.Add(c.Text);
        d.Add(c.FontSize);
        d.Add(c.TextColor);
        d.Add(int(c.Alignment));
    } else if (type == typeid(RawImage)) {
        const auto& c = static_cast<const RawImage&>(component);
        d.Add(static_cast<const void*>(c.Picture.Get()));
        d.Add(c.Tint);
        d.Add(static_cast<const void*>(c.Texture.Lock().get()));
        // Added beside the address, so that two references that both lock to null still differ
        // when one is set and the other is not.
        d.Add(c.Texture.IsSet());
    } else if (type == typeid(Canvas)) {
        const auto& c = static_cast<const Canvas&>(component);
        d.Add(c.ReferenceResolution);
        d.Add(c.MatchWidthOrHeight);
        d.Add(c.SortOrder);
    } else if (type == typeid(Mask)) {
        const auto& c = static_cast<const Mask&>(component);
        d.Add(c.Inverted);
        d.Add(c.ShowMaskGraphic);
    } else if (type == typeid(Button)) {
        d.Add(static_cast<const Button&>(component).Interactable);
    }
}

void Visit(const Transform& transform, Digest& d) {
    const SceneObject& object = transform.GetObject();
    // Leaves out the whole subtree, not only this object's own components.
    if (!object.IsActiveInHierarchy()) return;
    for (const auto& component : object.GetComponents()) {
        if (component->IsLive()) AddComponent(*component, d);
    }
    for (const Transform* child : transform.GetChildren()) Visit(*child, d);
}

}  // namespace

uint64_t PictureDigest(const Scene& scene) {
    Digest d;
    for (const Transform* root : scene.GetRoots()) Visit(*root, d);
    return d.Value();
}

}  // namespace platform
