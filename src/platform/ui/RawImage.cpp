/*
 * Registers the sprite and tint as fields; the run-time Texture is left out.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

void RawImage::Describe(ClassBuilder<RawImage>& c) {
    c.Field("Sprite", &RawImage::Picture).Field("Color", &RawImage::Tint);
}

}  // namespace platform
