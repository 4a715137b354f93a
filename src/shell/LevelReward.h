#pragma once
/// Coins for a level won: at the win they go into the currency store (`DataManager::AddCoin`), and the
/// win card says how many.

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/ui/ScreenText.h"

namespace jelly {

class LevelReward : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<LevelReward>& c);

    /// Shows the reward on the card, and subscribes to the win of `GameManager`.
    void OnFirstFrame() override;
    /// Pays the reward into the store.
    void OnWin();

    int GetCoinsPerWin() const { return CoinsPerWin; }

private:
    // Settings
    int CoinsPerWin = 10;
    /// The win card's text for the reward: "+" and the coins.
    platform::Ref<platform::ScreenText> RewardText;
};

}  // namespace jelly
