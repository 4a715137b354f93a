/*
 * Sells one waiting slot and keeps the offer's display in step with the row. `bought` links the
 * two halves: a purchase sets it, which blocks a second one and stops the highlight on the next
 * frame. Nothing here clears it.
 */
#include "puzzle/ExtraSlotShop.h"

#include <algorithm>
#include <string>

#include "platform/core/FieldCodec.h"
#include "puzzle/Jelly.h"
#include "puzzle/RowWarning.h"
#include "puzzle/SlotManager.h"
#include "shell/AudioManager.h"
#include "shell/DataManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void ExtraSlotShop::Describe(platform::ClassBuilder<ExtraSlotShop>& c) {
    c.Field("Price", &ExtraSlotShop::Price)
        .AtLeast(0)
        .Field("ExtraSlot", &ExtraSlotShop::ExtraSlot)
        .Field("Offer", &ExtraSlotShop::Offer)
        .Field("PriceText", &ExtraSlotShop::PriceText)
        .Field("Highlight", &ExtraSlotShop::Highlight);
    c.Operation("Buy", &ExtraSlotShop::Buy);
}

void ExtraSlotShop::OnFirstFrame() {
    if (platform::ScreenText* text = PriceText.Get()) text->SetText(std::to_string(Price));
}

void ExtraSlotShop::OnEveryFrame() {
    if (Pulse* highlight = Highlight.Get()) {
        // One free slot turns the highlight on, two turn it off.
        const bool tight = !bought && RowWarning::FreeSlots() <= 1;
        if (highlight->IsEnabled() != tight) highlight->SetEnabled(tight);
    }
}

bool ExtraSlotShop::BuyExtraSlot() {
    const GameManager* game = GameManager::Instance();
    SlotManager* slots = SlotManager::Instance();
    Slot* extra = ExtraSlot.Get();
    // These checks come before the payment, so a refused call costs nothing.
    if (bought || game == nullptr || game->GameStatus != GameStatus::Playing || slots == nullptr ||
        extra == nullptr)
        return false;
    DataManager* store = DataManager::Instance();
    // The last step that can refuse: once it succeeds the coins are spent, and the rest runs
    // through to true.
    if (store == nullptr || !store->CheckAndSpendMoney(Price)) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayNoRoomSound();
        return false;
    }
    bought = true;
    extra->GetObject().SetActive(true);
    // A slot already listed in the row is not added twice.
    if (std::find(slots->Slots.begin(), slots->Slots.end(), platform::Ref<Slot>(extra)) == slots->Slots.end())
        slots->Slots.emplace_back(extra);
    if (platform::SceneObject* offer = Offer.Get()) offer->SetActive(false);
    return true;
}

}  // namespace jelly
