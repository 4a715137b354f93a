#pragma once
/// Draws a sprite standing in the world: a picture in its object's xy plane, centred on the object,
/// facing -z like the quad mesh and scaled by the object's transform, tinted by a colour and blended over
/// what is behind it.

#include <utility>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/graphics/Sprite.h"
#include "platform/render/Drawable.h"

namespace platform {

class SpriteRenderer : public Drawable {
public:
    void AddTo(WorldDrawList& list, WorldLayerDrawList& layer) const override;
    /// The picture drawn; none draws nothing.
    AssetRef<platform::Sprite> Picture;
    Color Tint{1, 1, 1, 1};
    /// Sprite pixels per world unit before the object's scale: at 100, a picture 200 pixels wide is two
    /// units wide. Nothing is drawn at 0.
    float PixelsPerUnit = 100;
    /// Mirror the picture left to right, or top to bottom.
    bool FlipX = false;
    bool FlipY = false;

    static void Describe(ClassBuilder<SpriteRenderer>& c);

    const AssetRef<platform::Sprite>& GetSprite() const { return Picture; }
    void SetSprite(AssetRef<platform::Sprite> sprite) { Picture = std::move(sprite); }
};

}  // namespace platform
