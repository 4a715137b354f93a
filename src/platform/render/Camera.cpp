/*
 * Chooses the camera in use and converts between screen pixels, world points and rays. The
 * conversions go through -1..1 screen coordinates and scale them by `HalfExtent`, which hides most
 * of the difference between the two projections. They read the active screen and the camera's
 * transform on each call, so results follow a resize or a moved camera at once. The matrices are
 * built from the same settings, so that picking agrees with what is drawn.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/DrawOverScene.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"

namespace platform {

// Without a current engine this falls back to a shared screen, so the size can be asked for at any
// time.
ScreenSize& Screen::Active() {
    if (Engine* engine = Engine::TryCurrent()) return engine->GetScreen();
    return Engine::GetUnownedScreen();
}

namespace {

// Both are needed: an enabled camera still counts as off when its object is inactive in the
// hierarchy.
bool IsSwitchedOn(const Camera& camera) {
    return camera.IsEnabled() && camera.GetObject().IsActiveInHierarchy();
}

Camera* FirstSwitchedOn(const SceneObject& object) {
    for (Camera* c : object.FindAll<Camera>()) {
        if (IsSwitchedOn(*c)) return c;
    }
    return nullptr;
}

/// Pixels from the bottom-left corner to -1..1 across the screen.
Vec2 ToNormalized(Vec2 pixels) {
    // On a screen 800 pixels wide, x = 600 gives 2 * 600 / 800 - 1 = 0.5.
    return {2 * pixels.x / float(Screen::Width()) - 1, 2 * pixels.y / float(Screen::Height()) - 1};
}

// Inverse of `ToNormalized`: 0.5 on an 800 pixel width gives 1.5 * 0.5 * 800 = 600.
Vec2 ToPixels(Vec2 normalized) {
    return {(normalized.x + 1) * 0.5f * float(Screen::Width()),
            (normalized.y + 1) * 0.5f * float(Screen::Height())};
}

}  // namespace

Camera* Camera::Main() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return nullptr;
    Scene& scene = engine->GetScene();
    for (SceneObject* tagged : scene.FindAllWithTag("MainCamera")) {
        // A tagged object whose cameras are all off does not end the search; the next tagged one
        // is tried, then the whole scene.
        if (Camera* c = FirstSwitchedOn(*tagged)) return c;
    }
    Camera* found = nullptr;
    for (const Transform* root : scene.GetRoots()) {
        for (Camera* c : root->GetObject().FindAllInDescendants<Camera>(false)) {
            if (IsSwitchedOn(*c)) {
                found = c;
                break;
            }
        }
        // The `break` above leaves only the inner loop; this one keeps a later root from replacing
        // the camera found.
        if (found != nullptr) break;
    }
    return found;
}

Vec2 Camera::HalfExtent() const {
    const float aspect = Screen::Aspect();
    if (Orthographic) return {OrthographicSize * aspect, OrthographicSize};
    // A field of view of 60 gives tan(30°), about 0.577; with an aspect of 2 the half width is
    // about 1.155.
    const float halfHeight = std::tan(glm::radians(FieldOfView) * 0.5f);
    return {halfHeight * aspect, halfHeight};
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
    const Transform& t = GetTransform();
    const Vec2 n = ToNormalized(pixels);
    const Vec2 half = HalfExtent();
    const Quat rotation = t.GetRotation();
    Ray ray;
    if (Orthographic) {
        // Orthographic rays are parallel: the pixel shifts the origin across the view and leaves
        // the direction alone.
        ray.origin = t.GetPosition() + rotation * Vec3(n.x * half.x, n.y * half.y, NearClip);
        ray.direction = rotation * Vec3(0, 0, 1);
    } else {
        // With z = 1, scaling by `NearClip` lands exactly on the near plane. Normalizing before
        // that would pull off-centre origins in front of the plane, so only the direction is
        // normalized.
        const Vec3 local(n.x * half.x, n.y * half.y, 1);
        ray.origin = t.GetPosition() + rotation * (local * NearClip);
        ray.direction = glm::normalize(rotation * local);
    }
    return ray;
}

// For a perspective camera a point behind it comes out mirrored in x and y, because the divisor
// `local.z` is negative. Check the sign of the returned z before using the pixels.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 local = glm::inverse(t.GetRotation()) * (world - t.GetPosition());
    const Vec2 half = HalfExtent();
    Vec2 n;
    if (Orthographic) {
        n = {local.x / half.x, local.y / half.y};
    } else {
        // A point in the camera's own plane has no screen position; it reads as infinitely far out.
        n = {local.x / (local.z * half.x), local.y / (local.z * half.y)};
    }
    const Vec2 pixels = ToPixels(n);
    return {pixels.x, pixels.y, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Transform& t = GetTransform();
    const Vec2 n = ToNormalized({screen.x, screen.y});
    const Vec2 half = HalfExtent();
    // In perspective the offset grows with depth, undoing the division in `WorldToScreenPoint`; at
    // z = 0 each pixel gives the camera's own position.
    const Vec3 local = Orthographic ? Vec3(n.x * half.x, n.y * half.y, screen.z)
                                    : Vec3(n.x * half.x * screen.z, n.y * half.y * screen.z, screen.z);
    return t.GetPosition() + t.GetRotation() * local;
}

Mat4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so a scaled object does not distort the view.
    const Mat4 placement = glm::translate(Mat4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::inverse(placement);
}

Mat4 Camera::GetProjectionMatrix() const {
    // View space is left-handed here: the camera looks along +Z.
    if (Orthographic) {
        const Vec2 half = HalfExtent();
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, NearClip, FarClip);
    }
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), Screen::Aspect(), NearClip, FarClip);
}

void RegisterRenderComponents() {
    auto& registry = ClassRegistry::Global();
    registry.Register<Camera>();
    registry.Register<MeshRenderer>();
    registry.Register<DynamicMeshRenderer>();
    registry.Register<Outline>();
    registry.Register<WorldText>();
    registry.Register<ParticleEffect>();
    registry.Register<SpriteRenderer>();
    registry.Register<DrawOverScene>();
}

}  // namespace platform

namespace platform {

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.Field("FieldOfView", &Camera::FieldOfView)
        .Field("NearClip", &Camera::NearClip)
        .Field("FarClip", &Camera::FarClip)
        .Field("Orthographic", &Camera::Orthographic)
        .Field("OrthographicSize", &Camera::OrthographicSize)
        .Field("BackgroundTop", &Camera::BackgroundTop)
        .Field("BackgroundBottom", &Camera::BackgroundBottom);
}

}  // namespace platform
