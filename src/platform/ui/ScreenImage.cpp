/*
 * Registers the picture's settings as fields. Picture and Tint go under the names "Sprite" and
 * "Color", so data that names these fields has to use those, not the member names.
 */
#include "platform/ui/ScreenImage.h"

#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

void ScreenImage::Describe(ClassBuilder<ScreenImage>& c) {
    c.Field("Sprite", &ScreenImage::Picture)
        .Field("Color", &ScreenImage::Tint)
        .Field("Type", &ScreenImage::Type)
        .Field("FillAmount", &ScreenImage::FillAmount)
        .Field("SliceBorder", &ScreenImage::SliceBorder)
        .Field("PixelsPerUnitMultiplier", &ScreenImage::PixelsPerUnitMultiplier)
        .Field("TakesPresses", &ScreenImage::TakesPresses);
}

}  // namespace platform
