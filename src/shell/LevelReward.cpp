/*
 * Writes the reward on the card at the first frame and pays the same setting into the store when
 * the game manager reports a win.
 */
#include "shell/LevelReward.h"

#include <string>

#include "platform/core/FieldCodec.h"
#include "shell/DataManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void LevelReward::Describe(platform::ClassBuilder<LevelReward>& c) {
    c.Field("CoinsPerWin", &LevelReward::CoinsPerWin)
        .AtLeast(0)
        .Field("RewardText", &LevelReward::RewardText);
    c.Operation("OnWin", &LevelReward::OnWin);
}

void LevelReward::OnFirstFrame() {
    if (platform::ScreenText* text = RewardText.Get()) text->SetText("+" + std::to_string(CoinsPerWin));
    if (GameManager* game = GameManager::Instance()) game->OnGameWin.Add(*this, &LevelReward::OnWin);
}

void LevelReward::OnWin() {
    // A reward of 0 still goes through AddCoin, which then invokes no list, so CoinCounter does
    // not count.
    if (DataManager* store = DataManager::Instance()) store->AddCoin(CoinsPerWin);
}

}  // namespace jelly
