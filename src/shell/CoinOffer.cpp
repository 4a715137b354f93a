#include "shell/CoinOffer.h"

#include "platform/core/Engine.h"

namespace jelly {

void CoinOfferLook::Capture(const platform::SceneObject& offer, platform::ScreenText* price) {
    looks_.clear();
    for (platform::ScreenImage* image : offer.FindAllInDescendants<platform::ScreenImage>(true))
        looks_.push_back({image, {}, image->Tint});
    for (platform::ScreenText* text : offer.FindAllInDescendants<platform::ScreenText>(true))
        looks_.push_back({{}, text, text->TextColor});
    price_ = price;
    dimmed_ = false;
}

void CoinOfferLook::Show(bool affordable, platform::Color tint, platform::Color shortPrice) {
    if (affordable != dimmed_) return;
    dimmed_ = !affordable;
    const auto dim = [&](platform::Color c) {
        return affordable ? c : platform::Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    };
    for (const Look& look : looks_) {
        if (platform::ScreenImage* image = look.image.Get()) {
            image->Tint = dim(look.color);
        } else if (platform::ScreenText* text = look.text.Get()) {
            const bool isPrice = text == price_.Get();
            text->TextColor = affordable ? look.color : isPrice ? shortPrice : dim(look.color);
        }
    }
}

std::string CoinOfferLook::NotEnoughLine(int price) {
    return "Not enough coins: " + std::to_string(price) + " needed";
}

void ShortMessage::Say(platform::Engine& engine, const std::string& line, platform::SceneObject* object,
                       platform::ScreenText* text, float seconds) {
    if (text != nullptr) text->SetText(line);
    until_ = engine.GetTime().Time() + double(seconds);
    if (object != nullptr) object->SetActive(true);
}

void ShortMessage::Update(platform::Engine& engine, platform::SceneObject* object) const {
    if (object == nullptr) return;
    const bool show = IsShowing(engine);
    if (object->IsActiveSelf() != show) object->SetActive(show);
}

bool ShortMessage::IsShowing(const platform::Engine& engine) const {
    return engine.GetTime().Time() < until_;
}

}  // namespace jelly
