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
        .Field("Highlight", &ExtraSlotShop::Highlight)
        .Field("UnaffordableTint", &ExtraSlotShop::UnaffordableTint)
        .Field("ShortPriceColor", &ExtraSlotShop::ShortPriceColor)
        .Field("NotEnoughMessage", &ExtraSlotShop::NotEnoughMessage)
        .Field("NotEnoughText", &ExtraSlotShop::NotEnoughText)
        .Field("MessageTime", &ExtraSlotShop::MessageTime)
        .AtLeast(0);
    c.Operation("Buy", &ExtraSlotShop::Buy);
}

std::string ExtraSlotShop::NotEnoughLine() const {
    return "Not enough coins: " + std::to_string(Price) + " needed";
}

void ExtraSlotShop::OnFirstFrame() {
    if (platform::ScreenText* text = PriceText.Get()) text->SetText(std::to_string(Price));
    looks.clear();
    if (const platform::SceneObject* offer = Offer.Get()) {
        for (platform::ScreenImage* image : offer->FindAllInDescendants<platform::ScreenImage>(true))
            looks.push_back({image, {}, image->Tint});
        for (platform::ScreenText* text : offer->FindAllInDescendants<platform::ScreenText>(true))
            looks.push_back({{}, text, text->TextColor});
    }
    dimmed = false;
}

void ExtraSlotShop::OnEveryFrame() {
    if (Pulse* highlight = Highlight.Get()) {
        const bool tight = !bought && RowWarning::FreeSlots() <= 1;
        if (highlight->IsEnabled() != tight) highlight->SetEnabled(tight);
    }
    const DataManager* store = DataManager::Instance();
    const bool affordable = bought || store == nullptr || store->MoneyIsEnough(Price);
    if (affordable == dimmed) ShowAffordable(affordable);
    if (platform::SceneObject* message = NotEnoughMessage.Get()) {
        const bool show = GetEngine().GetTime().Time() < messageUntil;
        if (message->IsActiveSelf() != show) message->SetActive(show);
    }
}

void ExtraSlotShop::ShowAffordable(bool affordable) {
    dimmed = !affordable;
    const auto dim = [&](platform::Color c) {
        return affordable ? c
                          : platform::Color{c.r * UnaffordableTint.r, c.g * UnaffordableTint.g,
                                            c.b * UnaffordableTint.b, c.a * UnaffordableTint.a};
    };
    Pulse* highlight = Highlight.Get();
    for (const Look& look : looks) {
        if (platform::ScreenImage* image = look.image.Get()) {
            // The throb keeps its own copy of the picture's colour.
            if (highlight != nullptr && &highlight->GetObject() == &image->GetObject()) {
                highlight->SetColor(dim(look.color));
            } else {
                image->Tint = dim(look.color);
            }
        } else if (platform::ScreenText* text = look.text.Get()) {
            // The texts keep their own colours on the dimmed picture, so the offer and what it costs
            // stay readable; the price alone turns the short colour.
            const bool price = text == PriceText.Get();
            text->TextColor = !affordable && price ? ShortPriceColor : look.color;
        }
    }
}

bool ExtraSlotShop::BuyExtraSlot() {
    const GameManager* game = GameManager::Instance();
    SlotManager* slots = SlotManager::Instance();
    Slot* extra = ExtraSlot.Get();
    if (bought || game == nullptr || game->GameStatus != GameStatus::Playing || slots == nullptr ||
        extra == nullptr)
        return false;
    DataManager* store = DataManager::Instance();
    if (store == nullptr || !store->CheckAndSpendMoney(Price)) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayNoRoomSound();
        if (store != nullptr) {
            if (platform::ScreenText* text = NotEnoughText.Get()) text->SetText(NotEnoughLine());
            messageUntil = GetEngine().GetTime().Time() + double(MessageTime);
            if (platform::SceneObject* message = NotEnoughMessage.Get()) message->SetActive(true);
        }
        return false;
    }
    bought = true;
    extra->GetObject().SetActive(true);
    if (std::find(slots->Slots.begin(), slots->Slots.end(), platform::Ref<Slot>(extra)) == slots->Slots.end())
        slots->Slots.emplace_back(extra);
    if (platform::SceneObject* offer = Offer.Get()) offer->SetActive(false);
    return true;
}

}  // namespace jelly
