#pragma once
/// Where a piece of the screen interface sits: a rectangle placed inside its parent's rectangle (or the
/// canvas) by anchors, a pivot, a size delta and an anchored position, all in interface pixels of the
/// canvas's reference resolution.
///
/// The anchors are fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right). With both
/// anchors at one point the rectangle has the size `SizeDelta`, and its pivot (a fraction of its own size)
/// stands `AnchoredPosition` away from that point. With the anchors apart the rectangle stretches: its
/// size is the anchors' span plus `SizeDelta`.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

/// A rectangle in screen pixels from the bottom-left corner.
struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 Size() const { return max - min; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class RectTransform : public Component {
public:
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 SizeDelta{100, 100};
    Vec2 AnchoredPosition{0, 0};

    static void Describe(ClassBuilder<RectTransform>& c);

    /// The rectangle in interface pixels inside `parent` (also in interface pixels).
    ScreenRect RectIn(const ScreenRect& parent) const;
};

}  // namespace platform
