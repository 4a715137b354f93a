#pragma once
/// A picture on the screen interface: a sprite tinted by a colour, optionally filled only in part.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/AssetRef.h"
#include "platform/data/ClassRegistry.h"
#include "platform/ui/Sprite.h"

namespace platform {

class ScreenImage : public Component {
public:
    // Settings
    AssetRef<Sprite> Picture;
    Color Tint{1, 1, 1, 1};
    /// How much of the picture shows, 0 to 1 (a time bar, a progress ring).
    float FillAmount = 1;
    /// Scales the picture's pixels against the interface's, for sliced pictures.
    float PixelsPerUnitMultiplier = 1;

    static void Describe(ClassBuilder<ScreenImage>& c) {
        c.Field("Sprite", &ScreenImage::Picture)
            .Field("Color", &ScreenImage::Tint)
            .Field("FillAmount", &ScreenImage::FillAmount)
            .Field("PixelsPerUnitMultiplier", &ScreenImage::PixelsPerUnitMultiplier);
    }

    void SetSprite(AssetRef<Sprite> sprite) { Picture = std::move(sprite); }
    const AssetRef<Sprite>& GetSprite() const { return Picture; }
    void SetFillAmount(float amount) { FillAmount = amount < 0 ? 0 : amount > 1 ? 1 : amount; }
};

}  // namespace platform
