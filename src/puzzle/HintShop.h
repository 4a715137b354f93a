#pragma once
/// A hint bought with coins when the player is stuck: the level search plans the rest of the level from
/// where play stands (the field, the queue with the front pipe's jellies, the waiting row), and a pointing
/// hand shows its next drop for a few seconds, dragging from the jelly to take to the drop zone.
///
/// The hand is scene data: an object, switched off until a hint is shown, whose hand follows two plain
/// marker objects, `From` and `To`. Showing a hint moves `From` onto the planned jelly (it stays on it
/// while it shows) and `To` onto the drop zone, and switches the hand's object on; it goes off after
/// `ShowTime` seconds, or as soon as that jelly is taken, or the level ends.
///
/// The price goes through the currency store, and the offer shows it as the other coin offers do: dimmed
/// while too dear, and a press without enough coins pays nothing and says so. When no order of drops
/// wins from here any more, the press says that instead and pays nothing; so it does when the field is
/// beyond what the search can settle.

#include <string>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenText.h"
#include "puzzle/OfferLooks.h"
#include "shell/CoinOffer.h"

namespace jelly {

class Jelly;

class HintShop : public platform::Component {
public:
    /// What a press came to.
    enum class Outcome {
        Shown,      ///< paid, and the hand shows the next drop
        NotEnough,  ///< too few coins: nothing paid
        NoWin,      ///< no order wins from here: nothing paid
        NoPlan,     ///< the search could not settle this field: nothing paid
        NotNow,     ///< not during play, or a hint is showing already
    };

    static void Describe(platform::ClassBuilder<HintShop>& c);

    /// Writes the price on the offer and takes its colours.
    void OnFirstFrame() override;
    void OnEveryFrame() override;
    /// Bound to the offer's button.
    Outcome BuyHint();
    void Buy() { BuyHint(); }

    int GetPrice() const { return Price; }
    /// Whether the hand is showing a hint now, and the jelly it points at.
    bool IsShowing() const { return showing; }
    const Jelly* GetHintedJelly() const { return hinted.Get(); }
    bool LooksUnaffordable() const { return dimmed; }

    static constexpr const char* kNoWinLine = "No way to win from here: restart?";
    static constexpr const char* kNoPlanLine = "No hint for this field: too many ways to try";

private:
    void Hide();

    // Settings
    int Price = 20;
    float ShowTime = 5;
    /// The hand's object (a pointing hand whose path runs from `From` to `To`), switched off in the scene.
    platform::Ref<platform::SceneObject> Hand;
    platform::Ref<platform::Transform> From;
    platform::Ref<platform::Transform> To;
    /// The offer on the screen (its button) and the text of its price.
    platform::Ref<platform::SceneObject> Offer;
    platform::Ref<platform::ScreenText> PriceText;
    platform::Color UnaffordableTint{0.5f, 0.5f, 0.5f, 0.85f};
    platform::Color ShortPriceColor{1.0f, 0.78f, 0.74f, 1};
    /// Shown for `MessageTime` seconds with a line in `MessageText` after a press that showed nothing.
    platform::Ref<platform::SceneObject> Message;
    platform::Ref<platform::ScreenText> MessageText;
    float MessageTime = 2.5f;

    // State
    OfferLooks look;
    bool dimmed = false;
    ShortMessage message;
    bool showing = false;
    double hideAt = 0;
    platform::Ref<Jelly> hinted;
};

}  // namespace jelly
