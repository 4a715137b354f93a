#include "platform/ui/RectTransform.h"

#include "platform/core/reflection/FieldCodec.h"

namespace platform {

ScreenRect RectTransform::RectIn(const ScreenRect& parent) const {
    const Vec2 parentSize = parent.Size();
    const Vec2 anchorLow = parent.min + AnchorMin * parentSize;
    const Vec2 anchorHigh = parent.min + AnchorMax * parentSize;
    const Vec2 size = (anchorHigh - anchorLow) + SizeDelta;
    // The anchored position is measured from the point between the anchors that the pivot picks out, so
    // with the anchors together it is simply the pivot's distance from the anchor point.
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * Pivot + AnchoredPosition;
    ScreenRect rect;
    rect.min = pivotAt - size * Pivot;
    rect.max = rect.min + size;
    return rect;
}

}  // namespace platform

namespace platform {

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
    c.Field("AnchorMin", &RectTransform::AnchorMin)
        .Field("AnchorMax", &RectTransform::AnchorMax)
        .Field("Pivot", &RectTransform::Pivot)
        .Field("SizeDelta", &RectTransform::SizeDelta)
        .Field("AnchoredPosition", &RectTransform::AnchoredPosition);
}

}  // namespace platform
