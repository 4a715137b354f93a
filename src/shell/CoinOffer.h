#pragma once
/// What an offer paid in coins shows of its price: while the player has fewer coins than it costs, the
/// offer's pictures and texts are dimmed and its price is written in another colour; a press then pays
/// nothing and a short line says why ("Not enough coins: 30 needed"). An offer's component keeps one of
/// these and the scene data of its look; the currency store (`DataManager`) decides what can be paid.
///
///     look.Capture(*Offer, PriceText.Get());              // at the first frame
///     look.Show(store->MoneyIsEnough(Price), tint, red);  // every frame; changes only on a change
///     message.Say(engine, CoinOfferLook::NotEnoughLine(Price));

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"

namespace platform {
class Engine;
}

namespace jelly {

class CoinOfferLook {
public:
    /// The defaults the offers' scene data start from.
    static constexpr platform::Color kUnaffordableTint{0.5f, 0.5f, 0.5f, 0.85f};
    static constexpr platform::Color kShortPriceColor{1.0f, 0.55f, 0.5f, 1};

    /// Takes the pictures and texts under `offer` (itself included) with their own colours; `price` is
    /// the text of the price among them.
    void Capture(const platform::SceneObject& offer, platform::ScreenText* price);
    /// Gives them back their own colours, or multiplies them by `tint` and writes the price in
    /// `shortPrice`. Touches nothing while the look is already so.
    void Show(bool affordable, platform::Color tint, platform::Color shortPrice);
    bool IsDimmed() const { return dimmed_; }

    /// The line said when a press finds too few coins for `price`.
    static std::string NotEnoughLine(int price);

private:
    struct Look {
        platform::Ref<platform::ScreenImage> image;
        platform::Ref<platform::ScreenText> text;
        platform::Color color;
    };
    std::vector<Look> looks_;
    platform::Ref<platform::ScreenText> price_;
    bool dimmed_ = false;
};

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
