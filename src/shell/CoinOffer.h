#pragma once
/// What an offer paid in coins says when a press finds too few coins: a short line on the screen for a
/// few seconds ("Not enough coins: 30 needed"). How the offer looks meanwhile is `OfferLooks` (puzzle).
///
///     message.Say(engine, NotEnoughLine(Price), NotEnoughMessage.Get(), NotEnoughText.Get(), 2);
///     message.Update(engine, NotEnoughMessage.Get());  // every frame

#include <string>

#include "platform/core/objects/SceneObject.h"
#include "platform/ui/ScreenText.h"

namespace platform {
class Engine;
}

namespace jelly {

/// The line said when a press finds too few coins for `price`: "Not enough coins: 30 needed".
std::string NotEnoughLine(int price);

/// A line on the screen for a few seconds: an object switched on with the line in its text, and off
/// again once its time is up.
class ShortMessage {
public:
    /// Writes `line` into `text` and shows `object` for `seconds` from now.
    void Say(platform::Engine& engine, const std::string& line, platform::SceneObject* object,
             platform::ScreenText* text, float seconds);
    /// Hides `object` once the time is up; called every frame.
    void Update(platform::Engine& engine, platform::SceneObject* object) const;
    bool IsShowing(const platform::Engine& engine) const;

private:
    double until_ = -1;
};

}  // namespace jelly
