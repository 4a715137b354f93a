/*
 * Registers the sprite settings by name. Two names differ from their members: `Sprite` stands for
 * `Picture` and `Color` for `Tint`.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
    c.Field("Sprite", &SpriteRenderer::Picture)
        .Field("Color", &SpriteRenderer::Tint)
        .Field("PixelsPerUnit", &SpriteRenderer::PixelsPerUnit)
        .AtLeast(0);
    c.Field("FlipX", &SpriteRenderer::FlipX).Field("FlipY", &SpriteRenderer::FlipY);
}

}  // namespace platform
