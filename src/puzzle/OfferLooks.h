#pragma once
/// The colours an on-screen offer bought with coins (the extra slot, the undo) is made with, kept so that
/// it can be shown dimmed while it cannot be used or paid for and given its own colours back after. Its
/// pictures are dimmed; its texts keep their own colours on the dimmed pictures, so that what it is and
/// what it costs stay readable, and only the price turns the short colour while the player cannot pay.

#include <vector>

#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"

namespace jelly {

class Pulse;

class OfferLooks {
public:
    /// Takes the own colours of every picture and text on `offer` and below it, switched off or not.
    void Take(const platform::SceneObject& offer);
    /// Dims the pictures by `tint` (or gives them their own colours back); `price`, when `shortPrice`,
    /// turns `shortColor`. A picture that `throb` pulses gets its colour through the pulse, which keeps
    /// its own copy of it.
    void Show(bool dimmed, bool shortPrice, platform::Color tint, const platform::ScreenText* price,
              platform::Color shortColor, Pulse* throb = nullptr) const;

private:
    struct Look {
        platform::Ref<platform::ScreenImage> image;
        platform::Ref<platform::ScreenText> text;
        platform::Color color;
    };
    std::vector<Look> looks_;
};

}  // namespace jelly
