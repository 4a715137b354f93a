#pragma once
/// The root of a screen interface: its children with a `RectTransform` are laid out in interface pixels
/// of `ReferenceResolution`, scaled to the screen. The scale follows the screen's width
/// (`MatchWidthOrHeight` 0), its height (1), or a blend (in between, on a logarithmic scale).

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

class Canvas : public Component {
public:
    Vec2 ReferenceResolution{720, 1280};
    float MatchWidthOrHeight = 0.5f;
    /// Canvases draw in this order, higher on top.
    int SortOrder = 0;

    static void Describe(ClassBuilder<Canvas>& c);

    /// Screen pixels per interface pixel for a screen of `screenSize` pixels.
    float ScaleFor(Vec2 screenSize) const;
};

}  // namespace platform
