#pragma once
/// An item bought with coins for a tight spot: one more waiting slot for the rest of the level. The
/// currency store checks and takes the price (`DataManager::CheckAndSpendMoney`); once bought, the extra
/// slot joins the end of the waiting row and the offer goes away until the next level. While one waiting
/// slot or none is left, the offer throbs.

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ScreenText.h"
#include "puzzle/Slot.h"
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

    // State
    bool bought = false;
};

}  // namespace jelly
