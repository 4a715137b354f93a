#pragma once
/// Coins for a level won: at the win they go into the currency store (`DataManager::AddCoin`), and the
/// win card says how many. Each value of the level counter pays once: the counter moves on only at Next,
/// so a level won, left without Next and won again would otherwise pay twice. The stored setting
/// `kRewardedKey` keeps the counter value last paid; a win at that counter pays nothing and the card
/// says "+0".

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenText.h"

namespace jelly {

class LevelReward : public platform::Component {
public:
    /// The stored setting with the level counter value whose win was last paid.
    static constexpr const char* kRewardedKey = "LevelRewarded";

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
