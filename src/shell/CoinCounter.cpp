/*
 * Keeps the displayed coin balance apart from the stored one and lets a routine close the gap
 * after earnings. The handlers and CountUp share `shown`, the value a new count starts from. Each
 * handler stops the running routine before it reads or sets that value, so two counts never
 * compete for the text.
 */
#include "shell/CoinCounter.h"

#include <cmath>

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/UIManager.h"

namespace jelly {

void CoinCounter::Describe(platform::ClassBuilder<CoinCounter>& c) {
    c.Field("Delay", &CoinCounter::Delay).AtLeast(0).Field("CountTime", &CoinCounter::CountTime).AtLeast(0);
}

void CoinCounter::OnFirstFrame() {
    DataManager* store = DataManager::Instance();
    if (store == nullptr) return;
    shown = store->Coin();
    store->OnEarnedCoin.Add(*this, &CoinCounter::OnEarned);
    store->OnSpentCoin.Add(*this, &CoinCounter::OnSpent);
}

void CoinCounter::Show(int value) {
    if (UIManager* ui = UIManager::Instance()) ui->UpdateCoinText(float(value));
}

void CoinCounter::OnEarned() {
    DataManager* store = DataManager::Instance();
    if (store == nullptr) return;
    StopRoutine(routine);
    // The store has just shown the new balance; the count starts from what was shown before.
    const int from = shown;
    const int to = store->Coin();
    if (to <= from) {
        shown = to;  // the balance was set past the counter, without an event: nothing to count up
        return;
    }
    // Puts the old balance back at once, since CountUp may wait for Delay before it shows
    // anything.
    Show(from);
    routine = StartRoutine(CountUp(from, to));
}

void CoinCounter::OnSpent() {
    StopRoutine(routine);
    // A stopped routine does not reach its own closing lines, so the flag is cleared here.
    counting = false;
    if (DataManager* store = DataManager::Instance()) shown = store->Coin();
}

platform::Routine CoinCounter::CountUp(int from, int to) {
    counting = true;
    if (Delay > 0) co_await platform::WaitSeconds(Delay);
    const double start = GetEngine().GetTime().Time();
    while (true) {
        // A CountTime of 0 gives t = 1, which avoids the division and goes straight to the final
        // value.
        const double t = CountTime > 0 ? (GetEngine().GetTime().Time() - start) / CountTime : 1;
        if (t >= 1) break;
        // From 20 to 30 at t = 0.55, floor(5.5) gives 25; rounding down keeps 30 for the end.
        const int value = from + int(std::floor(double(to - from) * t));
        if (value != shown) {
            shown = value;
            Show(value);
        }
        co_await platform::NextFrame();
    }
    shown = to;
    Show(to);
    counting = false;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCoinSound();
}

}  // namespace jelly
