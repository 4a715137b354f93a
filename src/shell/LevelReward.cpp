/*
 * Announces a fixed coin reward on the first frame and pays it when the game manager reports a
 * win, after comparing the level counter with a stored mark so that a repeated win leaves the
 * balance alone.
 */
#include "shell/LevelReward.h"

#include <string>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/settings/StoredSettings.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/SceneManagement.h"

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
    DataManager* store = DataManager::Instance();
    if (store == nullptr) return;
    platform::StoredSettings& settings = GetEngine().GetSettings();
    const int counter = SceneManagement::loadLastIndex();
    // HasKey tells a mark never written from a stored 0; with the default value alone, a first win
    // at counter 0 would count as already paid.
    if (settings.HasKey(kRewardedKey) && settings.GetInt(kRewardedKey, 0) == counter) {
        if (platform::ScreenText* text = RewardText.Get()) text->SetText("+0");
        return;
    }
    // The mark first: the coins and the mark are written together with the next save either way.
    settings.SetInt(kRewardedKey, counter);
    store->AddCoin(CoinsPerWin);
}

}  // namespace jelly
