/*
 * Builds the shortfall line and times its display by the engine clock: Say stores an end time, and
 * Update compares the clock with it through IsShowing.
 */
#include "shell/CoinOffer.h"

#include "platform/core/engine/Engine.h"
#include "platform/data/StringTables.h"

namespace jelly {

std::string NotEnoughLine(int price) {
    return platform::StringTables::Words("game.not_enough_coins_n", "Not enough coins: {n} needed", price);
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
    // Switches only on a difference, which also turns the object back on if it was hidden before
    // its time was up.
    if (object->IsActiveSelf() != show) object->SetActive(show);
}

bool ShortMessage::IsShowing(const platform::Engine& engine) const {
    return engine.GetTime().Time() < until_;
}

}  // namespace jelly
