#pragma once
/// An item bought with coins for a tight spot: one more waiting slot for the rest of the level. The
/// currency store checks and takes the price (`DataManager::CheckAndSpendMoney`); once bought, the extra
/// slot joins the end of the waiting row and the offer goes away until the next level. While one waiting
/// slot or none is left, the offer throbs. While the player has fewer coins than the price the offer
/// shows so: it is dimmed and its price turns `ShortPriceColor`; a press then pays nothing and says why
/// for `MessageTime` seconds ("Not enough coins: 30 needed").

#include <string>
#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "puzzle/OfferLooks.h"
#include "puzzle/Slot.h"
#include "shell/CoinOffer.h"
#include "shell/Pulse.h"

namespace jelly {

class ExtraSlotShop : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<ExtraSlotShop>& c);

    /// Writes the price on the offer.
    void OnFirstFrame() override;
    void OnEveryFrame() override;
    /// Bound to the offer's button: pays and adds the slot, during play, once per level. Returns whether
    /// the slot was bought.
    bool BuyExtraSlot();
    /// The same for the button, which takes no result.
    void Buy() { BuyExtraSlot(); }

    int GetPrice() const { return Price; }
    bool IsBought() const { return bought; }
    /// Whether the offer shows itself too dear (the player has fewer coins than the price).
    bool LooksUnaffordable() const { return dimmed; }

private:
    // Settings
    int Price = 30;
    /// The extra waiting slot, switched off in the scene until bought.
    platform::Ref<Slot> ExtraSlot;
    /// The offer on the screen (its button), hidden once bought.
    platform::Ref<platform::SceneObject> Offer;
    platform::Ref<platform::ScreenText> PriceText;
    /// Throbs in a tight spot.
    platform::Ref<Pulse> Highlight;
    /// Multiplies the colours of the offer's pictures while the player cannot pay (its texts keep theirs).
    platform::Color UnaffordableTint{0.5f, 0.5f, 0.5f, 0.85f};
    /// The price's colour while the player cannot pay.
    platform::Color ShortPriceColor{1.0f, 0.78f, 0.74f, 1};
    /// Shown for `MessageTime` seconds after a press without enough coins; its text is `NotEnoughText`.
    platform::Ref<platform::SceneObject> NotEnoughMessage;
    platform::Ref<platform::ScreenText> NotEnoughText;
    float MessageTime = 2;

    /// Dims the offer, or gives it back its own colours.
    void ShowAffordable(bool affordable);

    // State
    bool bought = false;
    bool dimmed = false;
    /// The short line after a press without enough coins.
    ShortMessage notEnough;
    /// The offer's pictures and texts with their own colours, taken at the first frame.
    OfferLooks looks;
};

}  // namespace jelly
