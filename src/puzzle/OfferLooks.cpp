/*
 * Remembers the colours an offer's pictures and texts have when `Take` runs, and repaints them
 * from that record on each `Show`. `Take` must therefore run while the offer has its own colours,
 * since whatever it reads becomes the undimmed look.
 */
#include "puzzle/OfferLooks.h"

#include "shell/Pulse.h"

namespace jelly {

void OfferLooks::Take(const platform::SceneObject& offer) {
    looks_.clear();
    for (platform::ScreenImage* image : offer.FindAllInDescendants<platform::ScreenImage>(true))
        looks_.push_back({image, {}, image->Tint});
    for (platform::ScreenText* text : offer.FindAllInDescendants<platform::ScreenText>(true))
        looks_.push_back({{}, text, text->TextColor});
}

void OfferLooks::Show(bool dimmed, bool shortPrice, platform::Color tint, const platform::ScreenText* price,
                      platform::Color shortColor, Pulse* throb) const {
    for (const Look& look : looks_) {
        if (platform::ScreenImage* image = look.image.Get()) {
            // Computed from the recorded colour, not the current one, so repeated dimming does not
            // add up: red 0.8 with tint 0.5 gives 0.4 on each call.
            const platform::Color color = dimmed
                                              ? platform::Color{look.color.r * tint.r, look.color.g * tint.g,
                                                                look.color.b * tint.b, look.color.a * tint.a}
                                              : look.color;
            if (throb != nullptr && &throb->GetObject() == &image->GetObject()) {
                throb->SetColor(color);
            } else {
                image->Tint = color;
            }
        } else if (platform::ScreenText* text = look.text.Get()) {
            // A null `price` matches no text here.
            text->TextColor = shortPrice && text == price ? shortColor : look.color;
        }
    }
}

}  // namespace jelly
