#pragma once
/// The coin counter counts up to a new balance instead of jumping to it: when the currency store says
/// coins were earned (`OnEarnedCoin`), the coin text goes back to the balance shown before and climbs to
/// the new one, ending with the coin sound. Spending shows the new balance at once.

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"

namespace jelly {

class CoinCounter : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<CoinCounter>& c);

    /// Takes the balance as shown, and subscribes to the store's coin callbacks.
    void OnFirstFrame() override;
    void OnEarned();
    void OnSpent();

    /// The balance the counter shows now.
    int GetShown() const { return shown; }
    /// Whether it is still counting up.
    bool IsCounting() const { return counting; }

private:
    platform::Routine CountUp(int from, int to);
    void Show(int value);

    // Settings
    /// Seconds before the count starts (the win card comes in meanwhile), and seconds it lasts.
    float Delay = 0.5f;
    float CountTime = 0.8f;

    // State
    int shown = 0;
    bool counting = false;
    platform::RoutineHandle routine;
};

}  // namespace jelly
