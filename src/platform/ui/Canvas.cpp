#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection/FieldCodec.h"

namespace platform {

float Canvas::ScaleFor(Vec2 screenSize) const {
    if (!(ReferenceResolution.x > 0) || !(ReferenceResolution.y > 0) || !(screenSize.x > 0) ||
        !(screenSize.y > 0)) {
        return 1;
    }
    // Blending the two ratios' logarithms keeps the blend symmetric: a screen twice as wide and half as
    // tall as the reference gives scale 1 at an even match, where a plain average would give 1.25.
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(screenSize.x / ReferenceResolution.x);
    const float byHeight = std::log2(screenSize.y / ReferenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

}  // namespace platform

namespace platform {

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    c.Field("ReferenceResolution", &Canvas::ReferenceResolution)
        .Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight)
        .Field("SortOrder", &Canvas::SortOrder);
}

}  // namespace platform
