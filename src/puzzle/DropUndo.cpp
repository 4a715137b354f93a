/*
 * Keeps the undo button's look, price and coin in step with the game each frame, and carries out a
 * press in a fixed order: is there a drop to take back, is it free or paid for, then the undo
 * itself. The count `used` ties the two together, since it decides through `NextIsFree` both what
 * the button shows and whether a press costs coins. It grows only once a press has passed both
 * checks.
 */
#include "puzzle/DropUndo.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/StringTables.h"
#include "puzzle/SlotManager.h"
#include "shell/CoinOffer.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/DataManager.h"

namespace jelly {

void DropUndo::Describe(platform::ClassBuilder<DropUndo>& c) {
    c.Field("Price", &DropUndo::Price)
        .AtLeast(0)
        .Field("FreeUndos", &DropUndo::FreeUndos)
        .AtLeast(0)
        .Field("PriceText", &DropUndo::PriceText)
        .Field("FreeText", &DropUndo::FreeText)
        .Field("PriceCoin", &DropUndo::PriceCoin)
        .Field("UnusableTint", &DropUndo::UnusableTint)
        .Field("ShortPriceColor", &DropUndo::ShortPriceColor)
        .Field("NotEnoughMessage", &DropUndo::NotEnoughMessage)
        .Field("NotEnoughText", &DropUndo::NotEnoughText)
        .Field("MessageTime", &DropUndo::MessageTime)
        .AtLeast(0);
    c.Operation("Undo", &DropUndo::Undo);
}

void DropUndo::OnFirstFrame() {
    // Records the colours before anything is dimmed; taken later, they could be the dimmed ones.
    looks.Take(GetObject());
    dimmed = tooDear = false;
}

void DropUndo::OnEveryFrame() {
    const SlotManager* slots = SlotManager::Instance();
    const DataManager* store = DataManager::Instance();
    const bool usable = slots != nullptr && slots->CanUndo();
    // A free undo is never too dear, even without a store; a paid one is too dear when the store
    // is missing.
    const bool dear = !NextIsFree() && (store == nullptr || !store->MoneyIsEnough(Price));
    if (usable == dimmed || dear != tooDear) Show(usable, dear);
    if (platform::ScreenText* text = PriceText.Get()) {
        const std::string price =
            NextIsFree()
                ? platform::StringTables::Resolve(GetEngine().GetSystem<platform::StringTables>(), FreeText)
                : std::to_string(Price);
        if (text->GetText() != price) text->SetText(price);
    }
    if (platform::SceneObject* coin = PriceCoin.Get()) {
        // The coin belongs on exactly when the undo is not free, so the two being equal means it
        // has to be switched.
        if (coin->IsActiveSelf() == NextIsFree()) coin->SetActive(!NextIsFree());
    }
    notEnough.Update(GetEngine(), NotEnoughMessage.Get());
}

void DropUndo::Show(bool usable, bool dear) {
    // Being too dear dims the button as well, but only `dear` turns the price to its short colour.
    dimmed = !usable || dear;
    tooDear = dear;
    looks.Show(dimmed, dear, UnusableTint, PriceText.Get(), ShortPriceColor);
}

bool DropUndo::UndoLastDrop() {
    SlotManager* slots = SlotManager::Instance();
    AudioManager* audio = AudioManager::Instance();
    // Comes before the payment, so a press with no drop to take back costs nothing.
    if (slots == nullptr || !slots->CanUndo()) {
        if (audio != nullptr) audio->PlayNoRoomSound();
        return false;
    }
    if (!NextIsFree()) {
        DataManager* store = DataManager::Instance();
        if (store == nullptr || !store->CheckAndSpendMoney(Price)) {
            if (audio != nullptr) audio->PlayNoRoomSound();
            notEnough.Say(GetEngine(), NotEnoughLine(Price), NotEnoughMessage.Get(), NotEnoughText.Get(),
                          MessageTime);
            return false;
        }
    }
    slots->UndoLastDrop();
    // Free and paid undos both count. With `FreeUndos` at 1, the first press finds 0 < 1 and is
    // free; the count becomes 1, and the next press pays.
    ++used;
    return true;
}

}  // namespace jelly
