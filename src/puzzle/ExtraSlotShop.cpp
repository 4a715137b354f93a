/*
 * Sells one extra waiting slot and keeps its offer showing whether it is urgent and affordable.
 * The frame update compares the free slots and the player's coins with what the offer shows, while
 * a press checks the game's state, takes the price and only then adds the slot. Both depend on
 * `bought`, which is set once and not cleared here: it stops the throbbing and the dimming and
 * turns further presses away.
 */
#include "puzzle/ExtraSlotShop.h"

#include <algorithm>
#include <string>

#include "platform/core/reflection/FieldCodec.h"
#include "puzzle/Jelly.h"
#include "puzzle/RowWarning.h"
#include "puzzle/SlotManager.h"
#include "shell/CoinOffer.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void ExtraSlotShop::Describe(platform::ClassBuilder<ExtraSlotShop>& c) {
    c.Field("Price", &ExtraSlotShop::Price)
        .AtLeast(0)
        .Field("ExtraSlot", &ExtraSlotShop::ExtraSlot)
        .Field("Offer", &ExtraSlotShop::Offer)
        .Field("PriceText", &ExtraSlotShop::PriceText)
        .Field("Highlight", &ExtraSlotShop::Highlight)
        .Field("UnaffordableTint", &ExtraSlotShop::UnaffordableTint)
        .Field("ShortPriceColor", &ExtraSlotShop::ShortPriceColor)
        .Field("NotEnoughMessage", &ExtraSlotShop::NotEnoughMessage)
        .Field("NotEnoughText", &ExtraSlotShop::NotEnoughText)
        .Field("MessageTime", &ExtraSlotShop::MessageTime)
        .AtLeast(0);
    c.Operation("Buy", &ExtraSlotShop::Buy);
}

void ExtraSlotShop::OnFirstFrame() {
    // The number is written once; the frame update does not write it again.
    if (platform::ScreenText* text = PriceText.Get()) text->SetText(std::to_string(Price));
    if (const platform::SceneObject* offer = Offer.Get()) looks.Take(*offer);
    dimmed = false;
}

void ExtraSlotShop::OnEveryFrame() {
    if (Pulse* highlight = Highlight.Get()) {
        // One free slot already counts as tight, as does none.
        const bool tight = !bought && RowWarning::FreeSlots() <= 1;
        if (highlight->IsEnabled() != tight) highlight->SetEnabled(tight);
    }
    const DataManager* store = DataManager::Instance();
    // Without a store the offer keeps its normal look, though a press then buys nothing.
    const bool affordable = bought || store == nullptr || store->MoneyIsEnough(Price);
    // `dimmed` holds the opposite of `affordable`, so equal values mean the look is out of date.
    // At a price of 30, dropping from 40 coins to 25 makes both false, and the offer is dimmed.
    if (affordable == dimmed) ShowAffordable(affordable);
    notEnough.Update(GetEngine(), NotEnoughMessage.Get());
}

void ExtraSlotShop::ShowAffordable(bool affordable) {
    dimmed = !affordable;
    looks.Show(dimmed, dimmed, UnaffordableTint, PriceText.Get(), ShortPriceColor, Highlight.Get());
}

bool ExtraSlotShop::BuyExtraSlot() {
    const GameManager* game = GameManager::Instance();
    SlotManager* slots = SlotManager::Instance();
    Slot* extra = ExtraSlot.Get();
    // Everything that could prevent the slot from being added is ruled out before any coins are
    // taken.
    if (bought || game == nullptr || game->GameStatus != GameStatus::Playing || slots == nullptr ||
        extra == nullptr)
        return false;
    DataManager* store = DataManager::Instance();
    if (store == nullptr || !store->CheckAndSpendMoney(Price)) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayNoRoomSound();
        // The refusal sound plays either way, but the line about missing coins needs a store to
        // have turned the price down.
        if (store != nullptr) {
            notEnough.Say(GetEngine(), NotEnoughLine(Price), NotEnoughMessage.Get(), NotEnoughText.Get(),
                          MessageTime);
        }
        return false;
    }
    bought = true;
    extra->GetObject().SetActive(true);
    // The scene's row may already list this slot; the search keeps it from being entered twice.
    if (std::find(slots->Slots.begin(), slots->Slots.end(), platform::Ref<Slot>(extra)) == slots->Slots.end())
        slots->Slots.emplace_back(extra);
    if (platform::SceneObject* offer = Offer.Get()) offer->SetActive(false);
    return true;
}

}  // namespace jelly
