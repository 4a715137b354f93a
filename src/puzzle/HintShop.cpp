/*
 * Sells a hint that shows the next jelly to move, with a hand guided by two markers, `From` at the
 * jelly and `To` at the slot manager. `BuyHint` solves the level as it stands, takes the price
 * only when there is a move to show, and starts the hand. From then on `OnEveryFrame` keeps `From`
 * on the jelly and calls `Hide` when the hint is over. The two share `showing`, `hinted` and
 * `hideAt`.
 */
#include "puzzle/HintShop.h"

#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/StringTables.h"
#include "puzzle/Jelly.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/SlotManager.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void HintShop::Describe(platform::ClassBuilder<HintShop>& c) {
    c.Field("Price", &HintShop::Price)
        .AtLeast(0)
        .Field("ShowTime", &HintShop::ShowTime)
        .AtLeast(0)
        .Field("Hand", &HintShop::Hand)
        .Field("From", &HintShop::From)
        .Field("To", &HintShop::To)
        .Field("Offer", &HintShop::Offer)
        .Field("PriceText", &HintShop::PriceText)
        .Field("UnaffordableTint", &HintShop::UnaffordableTint)
        .Field("ShortPriceColor", &HintShop::ShortPriceColor)
        .Field("Message", &HintShop::Message)
        .Field("MessageText", &HintShop::MessageText)
        .Field("MessageTime", &HintShop::MessageTime)
        .AtLeast(0);
    c.Operation("Buy", &HintShop::Buy);
    // Only reports the gap when the component is loaded; `BuyHint` tests the same three references
    // at each press and takes no coins if one is missing.
    c.Check([](const HintShop& shop, platform::LoadContext& context) {
        if (!shop.Hand || !shop.From || !shop.To)
            context.Report("Hand, From and To are needed to show a hint; the offer will pay for nothing");
    });
}

void HintShop::OnFirstFrame() {
    if (platform::ScreenText* text = PriceText.Get()) text->SetText(std::to_string(Price));
    if (const platform::SceneObject* offer = Offer.Get()) look.Take(*offer);
    dimmed = false;
}

void HintShop::OnEveryFrame() {
    const DataManager* store = DataManager::Instance();
    const bool affordable = store == nullptr || store->MoneyIsEnough(Price);
    // `dimmed` is the opposite of `affordable`, so the look is redone only when these two agree,
    // which is when the coins have crossed the price.
    if (affordable == dimmed) {
        dimmed = !affordable;
        look.Show(dimmed, dimmed, UnaffordableTint, PriceText.Get(), ShortPriceColor);
    }
    // Stands before the early return because a refusal's message shows while no hint does.
    message.Update(GetEngine(), Message.Get());
    if (!showing) return;
    const GameManager* game = GameManager::Instance();
    const Jelly* j = hinted.Get();
    // The hint ends early when its jelly is gone, disabled or without a centre, or when play
    // stops; otherwise it ends at `hideAt`. The null tests come first because the later ones, and
    // the move below, use the pointers.
    if (j == nullptr || j->Disabled() || j->GetCenter() == nullptr || game == nullptr ||
        game->GameStatus != GameStatus::Playing || GetEngine().GetTime().Time() >= hideAt) {
        Hide();
        return;
    }
    // The hand follows the jelly as it wobbles or is pushed.
    if (platform::Transform* from = From.Get())
        from->SetPosition(j->GetCenter()->GetTransform().GetPosition());
}

void HintShop::Hide() {
    showing = false;
    hinted.Reset();
    if (platform::SceneObject* hand = Hand.Get()) hand->SetActive(false);
}

HintShop::Outcome HintShop::BuyHint() {
    const GameManager* game = GameManager::Instance();
    const SlotManager* slots = SlotManager::Instance();
    // A hint already on show blocks another purchase until it is hidden. The tests of `Hand`,
    // `From` and `To` let the end of this method use them without checking again.
    if (showing || game == nullptr || game->GameStatus != GameStatus::Playing || slots == nullptr || !Hand ||
        !From || !To)
        return Outcome::NotNow;
    platform::Engine& engine = GetEngine();
    // Shared by the refusals below, so each of them shows a line and plays the same sound.
    const auto say = [&](const std::string& line) {
        message.Say(engine, line, Message.Get(), MessageText.Get(), MessageTime);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayNoRoomSound();
    };

    std::vector<Jelly*> jellies;
    // Fills `jellies` along with the model. The plan's `order` holds indices into that list, so
    // the list must stay unchanged until the jelly has been looked up.
    const LevelModel model = LevelModel::FromScene(*slots, jellies);
    const LevelPlan plan = BestPlan(model);
    // A level that is certainly lost gets its own line; a plan that is not won for another reason
    // falls to the next test.
    if (plan.verdict == LevelPlan::Verdict::Lost) {
        say(platform::StringTables::Words("game.no_way_to_win", kNoWinLine));
        return Outcome::NoWin;
    }
    // `order` is tested for being empty before `front()`, which needs an element. The centre is
    // tested here too, so coins are not taken for a jelly the hand could not point at.
    if (!plan.Won() || plan.order.empty() || jellies[plan.order.front()]->GetCenter() == nullptr) {
        say(platform::StringTables::Words("game.no_hint", kNoPlanLine));
        return Outcome::NoPlan;
    }
    DataManager* store = DataManager::Instance();
    // The last of the refusals, so once the coins are taken nothing below can turn the hint down.
    if (store == nullptr || !store->CheckAndSpendMoney(Price)) {
        say(NotEnoughLine(Price));
        return Outcome::NotEnough;
    }
    Jelly* next = jellies[plan.order.front()];
    hinted = next;
    // Both markers are placed before the hand is switched on. `From` goes on following the jelly
    // each frame, while `To` stays where it is put here.
    From->SetPosition(next->GetCenter()->GetTransform().GetPosition());
    To->SetPosition(slots->GetTransform().GetPosition());
    showing = true;
    // A moment on the engine's clock, not a countdown: bought at 10 with a `ShowTime` of 3, the
    // hint hides in the first frame at 13 or later.
    hideAt = engine.GetTime().Time() + double(ShowTime);
    // Switched on anew, the hand starts its path from the first marker.
    Hand->SetActive(false);
    Hand->SetActive(true);
    return Outcome::Shown;
}

}  // namespace jelly
