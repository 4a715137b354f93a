#pragma once
/// A picture on the screen interface, covering its object's rectangle: a sprite tinted by a colour (no
/// sprite: a plain colour). It is drawn whole and stretched (`Simple`), as nine pieces whose corners keep
/// their size (`Sliced`, for rounded panels and buttons of any size), or filled only in part from the left
/// (`Filled`, for time and progress bars).

#include <array>
#include <utility>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/graphics/Sprite.h"

namespace platform {

enum class ImageType { Simple, Sliced, Filled };

template <>
struct EnumNames<ImageType> {
    static constexpr std::array<std::pair<ImageType, const char*>, 3> values = {
        {{ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}}};
};

class ScreenImage : public Component {
public:
    // Settings
    AssetRef<Sprite> Picture;
    Color Tint{1, 1, 1, 1};
    ImageType Type = ImageType::Simple;
    /// How much of the picture shows, 0 to 1, from the left (a time bar); for `Filled` pictures.
    float FillAmount = 1;
    /// For `Sliced` pictures: the width of the corner pieces in sprite pixels, left, bottom, right, top.
    Vec4 SliceBorder{0, 0, 0, 0};
    /// Sprite pixels per interface pixel, for sliced pictures: 2 draws the borders at half their size; 0
    /// (or below) draws them as large as the rectangle allows.
    float PixelsPerUnitMultiplier = 1;
    /// Whether a press on the picture stops there, shielding any button drawn below it. Off for what only
    /// points at a control, such as a hint drawn over the button it shows.
    bool TakesPresses = true;

    static void Describe(ClassBuilder<ScreenImage>& c);

    void SetSprite(AssetRef<Sprite> sprite) { Picture = std::move(sprite); }
    const AssetRef<Sprite>& GetSprite() const { return Picture; }
    void SetFillAmount(float amount) { FillAmount = amount < 0 ? 0 : amount > 1 ? 1 : amount; }
};

}  // namespace platform
