/*
 * Chooses at the first frame between switching the target on at once and subscribing to the start
 * of play.
 */
#include "shell/SwitchOnAtPlay.h"

#include "platform/core/reflection/FieldCodec.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void SwitchOnAtPlay::Describe(platform::ClassBuilder<SwitchOnAtPlay>& c) {
    c.Field("Target", &SwitchOnAtPlay::Target);
}

void SwitchOnAtPlay::OnFirstFrame() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    // `OnGameStart` may already have been invoked by now, and a late subscriber would miss it.
    if (game->GameStatus == GameStatus::Playing) {
        OnPlay();
    } else {
        game->OnGameStart.Add(*this, &SwitchOnAtPlay::OnPlay);
    }
}

void SwitchOnAtPlay::OnPlay() {
    if (platform::SceneObject* target = Target.Get()) target->SetActive(true);
}

}  // namespace jelly
