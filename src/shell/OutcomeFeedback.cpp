/*
 * Turns the game manager's win and fail callbacks into sound and particles, with both handlers
 * subscribed on the first frame if a manager exists and also registered as operations.
 */
#include "shell/OutcomeFeedback.h"

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void OutcomeFeedback::Describe(platform::ClassBuilder<OutcomeFeedback>& c) {
    c.Field("WinBursts", &OutcomeFeedback::WinBursts)
        .Field("BurstCount", &OutcomeFeedback::BurstCount)
        .AtLeast(0);
    c.Operation("OnWin", &OutcomeFeedback::OnWin).Operation("OnFail", &OutcomeFeedback::OnFail);
}

void OutcomeFeedback::OnFirstFrame() {
    if (GameManager* game = GameManager::Instance()) {
        game->OnGameWin.Add(*this, &OutcomeFeedback::OnWin);
        game->OnGameFail.Add(*this, &OutcomeFeedback::OnFail);
    }
}

void OutcomeFeedback::OnWin() {
    // The bursts below do not depend on the sound, so they go off even without an audio manager.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayWinSound();
    for (const platform::Ref<platform::ParticleEffect>& burst : WinBursts) {
        // An empty reference is skipped, and the remaining effects still fire.
        if (platform::ParticleEffect* effect = burst.Get()) {
            // Switched on before emitting, because the effect's object may be inactive until the
            // win.
            effect->GetObject().SetActive(true);
            effect->Emit(BurstCount);
        }
    }
}

void OutcomeFeedback::OnFail() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayLoseSound();
}

}  // namespace jelly
