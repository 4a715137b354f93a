/*
 * Publishes the sprite's fields for reflection and, when drawables are gathered, adds one entry to
 * the layer it is handed, or none for an unusable picture or scale.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/render/WorldDrawList.h"

namespace platform {

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
    c.Field("Sprite", &SpriteRenderer::Picture)
        .Field("Color", &SpriteRenderer::Tint)
        .Field("PixelsPerUnit", &SpriteRenderer::PixelsPerUnit)
        .AtLeast(0);
    c.Field("FlipX", &SpriteRenderer::FlipX).Field("FlipY", &SpriteRenderer::FlipY);
}

}  // namespace platform

namespace platform {

void SpriteRenderer::AddTo(WorldDrawList&, WorldLayerDrawList& layer) const {
    // A 2 x 3 picture passes only with exactly 24 bytes; the negated comparison also turns away a
    // NaN scale.
    const Sprite* picture = GetSprite().Get();
    // Without whole pixels there is nothing to show, nor a size to show it at.
    if (picture == nullptr || picture->width < 1 || picture->height < 1 ||
        picture->rgba.size() != size_t(picture->width) * size_t(picture->height) * 4 ||
        !(PixelsPerUnit > 0)) {
        return;
    }
    // Picture and component go in as bare pointers, so both must outlive the list; the matrix is a
    // snapshot.
    layer.sprites.push_back({this, picture, GetTransform().GetWorldMatrix()});
}

}  // namespace platform
