#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <vector>

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLines.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"

namespace platform {

namespace {

template <class T>
const T* EnabledOn(const SceneObject& object) {
    const T* found = object.Find<T>();
    return found != nullptr && found->IsEnabled() ? found : nullptr;
}

/// A canvas at the root of an interface: no canvas above it. (A canvas nested inside another is laid
/// out as part of the outer one.)
bool IsRootCanvas(const SceneObject& object) {
    if (object.Find<Canvas>() == nullptr) return false;
    const Transform* parent = object.GetTransform().GetParent();
    return parent == nullptr || parent->GetObject().FindInAncestors<Canvas>() == nullptr;
}

/// How an object's interface units map to screen pixels: screen = origin + scale * p. A canvas starts
/// with its own scale; each object below it may move (its transform's local position, in interface
/// units) and scale (its local scale, about its pivot) itself and everything under it.
struct Frame {
    Vec2 origin{0, 0};
    Vec2 scale{1, 1};

    Vec2 ToScreen(Vec2 p) const { return origin + scale * p; }
    ScreenRect ToScreen(const ScreenRect& r) const {
        const Vec2 a = ToScreen(r.min), b = ToScreen(r.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
};

/// An object's rectangle in its own interface units and the frame that draws it.
struct Placed {
    ScreenRect local;
    Frame frame;
    /// The pivot in the parent's units, before the object's own move.
    Vec2 pivot{0, 0};
};

/// `object` placed inside its parent's rectangle `parentLocal` drawn through `parentFrame`.
Placed Place(const SceneObject& object, const RectTransform* rect, const ScreenRect& parentLocal,
             const Frame& parentFrame) {
    Placed placed;
    placed.local = rect != nullptr ? rect->RectIn(parentLocal) : parentLocal;
    const Vec2 pivot = rect != nullptr ? rect->Pivot : Vec2(0.5f, 0.5f);
    placed.pivot = placed.local.min + placed.local.Size() * pivot;
    const Transform& transform = object.GetTransform();
    const Vec2 move(transform.GetLocalPosition());
    const Vec2 scale(transform.GetLocalScale());
    placed.frame.scale = parentFrame.scale * scale;
    placed.frame.origin = parentFrame.ToScreen(placed.pivot + move - scale * placed.pivot);
    return placed;
}

/// The frame and local rectangle of a canvas that covers `screenSize` at `scale`.
Placed CanvasPlacement(Vec2 screenSize, float scale) {
    Placed placed;
    placed.local = {{0, 0}, screenSize / scale};
    placed.frame.scale = Vec2(scale);
    return placed;
}

/// A mask a piece of the interface is drawn inside (or, inverted, outside).
struct Clip {
    ScreenRect rect;
    bool inverted = false;
};

/// Something that takes presses: a drawn picture or a button's rectangle, with the masks around it.
struct HitTarget {
    const SceneObject* object = nullptr;
    ScreenRect rect;
    std::vector<Clip> clips;
};

void ImageQuads(const ScreenImage& image, const ScreenRect& rect, Vec2 scale, std::vector<UiQuad>& out) {
    const Color color = image.Tint;
    const Sprite* sprite = image.Picture.Get();
    if (image.Type == ImageType::Filled) {
        const float fill = std::clamp(image.FillAmount, 0.0f, 1.0f);
        if (fill <= 0) return;
        UiQuad q;
        q.min = rect.min;
        q.max = {rect.min.x + rect.Size().x * fill, rect.max.y};
        q.uvMax = {fill, 1};
        q.color = color;
        out.push_back(q);
        return;
    }
    const Vec4 border = image.SliceBorder;
    const bool sliced = image.Type == ImageType::Sliced && sprite != nullptr && sprite->width > 0 &&
                        sprite->height > 0 && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    if (!sliced) {
        UiQuad q;
        q.min = rect.min;
        q.max = rect.max;
        q.color = color;
        out.push_back(q);
        return;
    }
    // Nine pieces: the corners keep their size, the edges stretch one way, the middle both ways. Borders
    // wider than the rectangle shrink together so the pieces never overlap.
    // A multiplier of 0 or below asks for borders as large as they go; they then shrink to fit below.
    constexpr float kSmallestMultiplier = 1e-4f;
    const float multiplier = image.PixelsPerUnitMultiplier > kSmallestMultiplier
                                 ? image.PixelsPerUnitMultiplier
                                 : kSmallestMultiplier;
    const Vec2 toScreen = glm::abs(scale) / multiplier;
    float left = std::max(border.x, 0.0f) * toScreen.x, bottom = std::max(border.y, 0.0f) * toScreen.y;
    float right = std::max(border.z, 0.0f) * toScreen.x, top = std::max(border.w, 0.0f) * toScreen.y;
    const Vec2 size = rect.Size();
    if (left + right > size.x && left + right > 0) {
        const float shrink = size.x / (left + right);
        left *= shrink;
        right *= shrink;
    }
    if (bottom + top > size.y && bottom + top > 0) {
        const float shrink = size.y / (bottom + top);
        bottom *= shrink;
        top *= shrink;
    }
    const float w = float(sprite->width), h = float(sprite->height);
    const float xs[4] = {rect.min.x, rect.min.x + left, rect.max.x - right, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + bottom, rect.max.y - top, rect.max.y};
    const float us[4] = {0, border.x / w, 1 - border.z / w, 1};
    const float vs[4] = {1, 1 - border.y / h, border.w / h, 0};  // picture rows run from the top
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            UiQuad q;
            q.min = {xs[column], ys[row]};
            q.max = {xs[column + 1], ys[row + 1]};
            q.uvMin = {us[column], vs[row + 1]};
            q.uvMax = {us[column + 1], vs[row]};
            q.color = color;
            out.push_back(q);
        }
    }
}

/// Walks one canvas's objects depth first, writing what they draw and, when asked, what takes presses.
class Builder {
public:
    Builder(UiDrawList* list, std::vector<HitTarget>* hits) : list_(list), hits_(hits) {}

    /// Walks `object` and what is under it; a canvas passes its own placement, anything else the
    /// placement of its parent.
    void Walk(const SceneObject& object, const Placed& parent, bool isCanvas) {
        if (!object.IsActiveInHierarchy()) return;
        const Placed placed =
            isCanvas ? parent : Place(object, EnabledOn<RectTransform>(object), parent.local, parent.frame);
        const ScreenRect rect = placed.frame.ToScreen(placed.local);
        scale_ = placed.frame.scale;
        const Mask* mask = EnabledOn<Mask>(object);
        const ScreenImage* image = EnabledOn<ScreenImage>(object);
        const RawImage* raw = EnabledOn<RawImage>(object);

        if (mask == nullptr || mask->ShowMaskGraphic) {
            DrawGraphics(object, rect, image, raw);
        } else if (hits_ != nullptr && object.Find<Button>() != nullptr) {
            hits_->push_back({&object, rect, clips_});
        }
        if (mask != nullptr) {
            if (list_ != nullptr) {
                UiCommand push;
                push.kind = UiCommand::Kind::PushMask;
                push.inverted = mask->Inverted;
                if (image != nullptr) {
                    push.sprite = image->Picture.Get();
                    ImageQuads(*image, rect, scale_, push.quads);
                } else {
                    push.quads.push_back({rect.min, rect.max});
                }
                list_->commands.push_back(std::move(push));
            }
            clips_.push_back({rect, mask->Inverted});
        }
        for (const Transform* child : object.GetTransform().GetChildren()) {
            Walk(child->GetObject(), placed, false);
        }
        if (mask != nullptr) {
            clips_.pop_back();
            if (list_ != nullptr) list_->commands.push_back({.kind = UiCommand::Kind::PopMask});
        }
    }

private:
    void DrawGraphics(const SceneObject& object, const ScreenRect& rect, const ScreenImage* image,
                      const RawImage* raw) {
        const bool takesPresses = (image != nullptr && image->TakesPresses) || raw != nullptr;
        if (hits_ != nullptr && (takesPresses || object.Find<Button>() != nullptr)) {
            hits_->push_back({&object, rect, clips_});
        }
        if (list_ == nullptr) return;
        if (image != nullptr) {
            UiCommand command;
            command.sprite = image->Picture.Get();
            ImageQuads(*image, rect, scale_, command.quads);
            if (!command.quads.empty()) list_->commands.push_back(std::move(command));
        }
        // A raw image whose render target has gone shows nothing until it is given another.
        if (raw != nullptr && !raw->Texture.IsGone()) {
            UiCommand command;
            command.sprite = raw->Picture.Get();
            command.texture = raw->Texture.Lock().get();
            command.quads.push_back({.min = rect.min, .max = rect.max, .color = raw->Tint});
            list_->commands.push_back(std::move(command));
        }
        if (const ScreenText* text = EnabledOn<ScreenText>(object)) DrawText(*text, rect);
    }

    void DrawText(const ScreenText& text, const ScreenRect& rect) {
        const Font* font = Font::Default();
        if (font == nullptr || text.Text.empty()) return;
        // Lines are broken in interface units, so they stay the same while a panel grows in.
        const Vec2 scale = glm::abs(scale_);
        const Vec2 box(scale.x > 0 ? rect.Size().x / scale.x : 0, scale.y > 0 ? rect.Size().y / scale.y : 0);
        const ScreenTextLines set = LayOutScreenText(text, *font, box);
        const float size = set.fontSize * scale.y;
        if (!(size > 0)) return;
        // The lines' full height (ascent to descent, a line apart) is centred on the rectangle; a single
        // line's baseline is the middle less half of its ascent and descent.
        const float pitch = font->Ascent(size) - font->Descent(size);
        float baseline = (rect.min.y + rect.max.y) / 2 - (font->Ascent(size) + font->Descent(size)) / 2 +
                         float(set.lines.size() - 1) * pitch / 2;
        UiCommand command;
        command.kind = UiCommand::Kind::Text;
        command.font = font;
        command.text = &text;
        for (const std::string_view line : set.lines) {
            const float width = font->Measure(line, size);
            float x = rect.min.x;
            if (text.Alignment == TextAlignment::Center) x = (rect.min.x + rect.max.x - width) / 2;
            if (text.Alignment == TextAlignment::Right) x = rect.max.x - width;
            for (const Font::Glyph& glyph : font->Layout(line, size)) {
                command.quads.push_back({.min = glyph.min + Vec2(x, baseline),
                                         .max = glyph.max + Vec2(x, baseline),
                                         .uvMin = glyph.uvMin,
                                         .uvMax = glyph.uvMax,
                                         .color = text.TextColor});
            }
            baseline -= pitch;
        }
        if (!command.quads.empty()) list_->commands.push_back(std::move(command));
    }

    /// The scale of the object being drawn: screen pixels per interface unit.
    Vec2 scale_{1, 1};
    UiDrawList* list_;
    std::vector<HitTarget>* hits_;
    std::vector<Clip> clips_;
};

void CollectRootCanvases(const SceneObject& object, std::vector<const Canvas*>& out) {
    if (!object.IsActiveInHierarchy()) return;
    if (IsRootCanvas(object)) {
        if (const Canvas* canvas = EnabledOn<Canvas>(object)) out.push_back(canvas);
        return;
    }
    for (const Transform* child : object.GetTransform().GetChildren())
        CollectRootCanvases(child->GetObject(), out);
}

/// The switched-on root canvases in drawing order: by sort order, then hierarchy order.
std::vector<const Canvas*> CanvasesInOrder(const Scene& scene) {
    std::vector<const Canvas*> canvases;
    for (const Transform* root : scene.GetRoots()) CollectRootCanvases(root->GetObject(), canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    return canvases;
}

void BuildAll(const Scene& scene, Vec2 screenSize, UiDrawList* list, std::vector<HitTarget>* hits) {
    for (const Canvas* canvas : CanvasesInOrder(scene)) {
        Builder builder(list, hits);
        builder.Walk(canvas->GetObject(), CanvasPlacement(screenSize, canvas->ScaleFor(screenSize)), true);
    }
}

bool PassesClips(const HitTarget& target, Vec2 pointer) {
    for (const Clip& clip : target.clips) {
        if (clip.rect.Contains(pointer) == clip.inverted) return false;
    }
    return true;
}

}  // namespace

namespace {

/// The placement of `rect`'s parent and of `rect` itself, through its parents up to its canvas. Without
/// a canvas above it, both are the whole screen in screen pixels.
struct Chain {
    Placed parent;
    Placed self;
};

Chain PlacementOf(const RectTransform& rect, Vec2 screenSize) {
    // One walk up to the scene root; the outermost canvas on the way is the one that lays `rect` out.
    std::vector<const SceneObject*> chain;
    const Canvas* canvas = nullptr;
    size_t below = 0;
    for (const Transform* t = &rect.GetObject().GetTransform(); t != nullptr; t = t->GetParent()) {
        const SceneObject& object = t->GetObject();
        if (const Canvas* found = object.Find<Canvas>()) {
            canvas = found;
            below = chain.size();
        }
        chain.push_back(&object);
    }
    chain.resize(below);
    if (canvas == nullptr || chain.empty()) {
        const Placed screen = CanvasPlacement(screenSize, 1);
        return {screen, screen};
    }
    Chain placed{CanvasPlacement(screenSize, canvas->ScaleFor(screenSize)), {}};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject& object = **it;
        const RectTransform* placement =
            &object == &rect.GetObject() ? &rect : EnabledOn<RectTransform>(object);
        if (it != chain.rbegin()) placed.parent = placed.self;
        placed.self = Place(object, placement, placed.parent.local, placed.parent.frame);
    }
    return placed;
}

}  // namespace

ScreenRect ScreenRectOf(const RectTransform& rect, Vec2 screenSize) {
    const Placed self = PlacementOf(rect, screenSize).self;
    return self.frame.ToScreen(self.local);
}

Vec2 ScreenPivotOf(const RectTransform& rect, Vec2 screenSize) {
    const Chain chain = PlacementOf(rect, screenSize);
    return chain.self.frame.ToScreen(chain.self.pivot);
}

Vec2 ScreenScaleAt(const RectTransform& rect, Vec2 screenSize) {
    return PlacementOf(rect, screenSize).self.frame.scale;
}

void MovePivotTo(RectTransform& rect, Vec2 point, Vec2 screenSize) {
    const Chain chain = PlacementOf(rect, screenSize);
    const Vec2 scale = chain.parent.frame.scale;
    if (scale.x == 0 || scale.y == 0) return;  // a parent scaled to nothing: no place maps to the point
    const Vec2 now = chain.self.frame.ToScreen(chain.self.pivot);
    rect.AnchoredPosition += (point - now) / scale;
}

ScreenTextLines LayOutScreenText(const ScreenText& text, const Font& font, Vec2 box) {
    const float width = text.Wrap ? box.x : 0;
    const auto linesAt = [&](float size) {
        return BreakLines(text.DrawnText(), width,
                          [&](std::string_view piece) { return font.Measure(piece, size); });
    };
    ScreenTextLines set{text.FontSize, linesAt(text.FontSize)};
    if (!text.ShrinkToFit || !(text.MinFontSize < text.FontSize)) return set;
    const auto fits = [&](float size, const std::vector<std::string_view>& lines) {
        if (float(lines.size()) * (font.Ascent(size) - font.Descent(size)) > box.y) return false;
        for (const std::string_view line : lines) {
            if (font.Measure(line, size) > box.x) return false;
        }
        return true;
    };
    if (fits(set.fontSize, set.lines)) return set;
    // The largest size that fits, to a hundredth of the range; lines only get fewer and narrower as the
    // size goes down. When even the smallest does not fit, the text is set at the smallest.
    float low = std::max(text.MinFontSize, 0.0f), high = text.FontSize;
    std::vector<std::string_view> lowLines = linesAt(low);
    for (int step = 0; step < 7; ++step) {
        const float middle = (low + high) / 2;
        std::vector<std::string_view> lines = linesAt(middle);
        if (fits(middle, lines)) {
            low = middle;
            lowLines = std::move(lines);
        } else {
            high = middle;
        }
    }
    return {low, std::move(lowLines)};
}

void BuildUiDrawList(const Scene& scene, Vec2 screenSize, UiDrawList& out) {
    out.Clear();
    BuildAll(scene, screenSize, &out, nullptr);
}

PressTarget PressTargetAt(const Scene& scene, Vec2 screenSize, Vec2 pointer) {
    std::vector<HitTarget> hits;
    BuildAll(scene, screenSize, nullptr, &hits);
    // The last thing drawn under the pointer takes the press, for the nearest button on it or above it;
    // anything drawn over a button shields it.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        if (!it->rect.Contains(pointer) || !PassesClips(*it, pointer)) continue;
        Button* button = it->object->FindInAncestors<Button>();
        const bool takes = button != nullptr && button->IsLive() && button->Interactable;
        return {it->object, takes ? button : nullptr};
    }
    return {};
}

Button* ButtonAt(const Scene& scene, Vec2 screenSize, Vec2 pointer) {
    return PressTargetAt(scene, screenSize, pointer).button;
}

std::optional<ScreenRect> DrawnRectOf(const Scene& scene, Vec2 screenSize, const Button& button) {
    std::vector<HitTarget> hits;
    BuildAll(scene, screenSize, nullptr, &hits);
    for (const HitTarget& hit : hits) {
        if (hit.object == &button.GetObject()) return hit.rect;
    }
    return std::nullopt;
}

}  // namespace platform
