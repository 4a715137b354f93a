/*
 * Turns named operations into one-shot sounds on the audio source found at set-up, with the clips
 * coming from scene data. The jelly and pick sounds also ask the haptics system for a light
 * impact, while the others go straight through `PlaySound`.
 */
#include "shell/managers/AudioManager.h"

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/services/Haptics.h"

namespace jelly {

void AudioManager::OnSetUp() {
    // The base registers this manager, which lets `Instance()` find it.
    Manager::OnSetUp();
    source = GetObject().Find<platform::AudioSource>();
}

void AudioManager::PlayBlobSound() {
    source->PlayOneShot(blobSound.Get());
    // The haptics system is optional; without it the sound plays alone.
    if (auto* haptics = GetEngine().GetSystem<platform::Haptics>()) haptics->LightImpact();
}

void AudioManager::PlayPickSound() {
    // Returning here skips the vibration as well as the sound.
    if (!pickSound) return;
    source->PlayOneShot(pickSound.Get());
    if (auto* haptics = GetEngine().GetSystem<platform::Haptics>()) haptics->LightImpact();
}

void AudioManager::PlaySound(const platform::AudioClip* clip) {
    source->PlayOneShot(clip);
}

}  // namespace jelly

namespace jelly {

void AudioManager::Describe(platform::ClassBuilder<AudioManager>& c) {
    c.Field("blobSound", &AudioManager::blobSound)
        .Field("winSound", &AudioManager::winSound)
        .Field("loseSound", &AudioManager::loseSound)
        .Field("buttonSound", &AudioManager::buttonSound)
        .Field("noRoomSound", &AudioManager::noRoomSound)
        .Field("coinSound", &AudioManager::coinSound)
        .Field("pickSound", &AudioManager::pickSound);
    // These names are what scene data can bind to; `PlaySound` is not among them because it needs
    // a clip from its caller.
    c.Operation("PlayBlobSound", &AudioManager::PlayBlobSound)
        .Operation("PlayWinSound", &AudioManager::PlayWinSound)
        .Operation("PlayLoseSound", &AudioManager::PlayLoseSound)
        .Operation("PlayButtonSound", &AudioManager::PlayButtonSound)
        .Operation("PlayNoRoomSound", &AudioManager::PlayNoRoomSound)
        .Operation("PlayCoinSound", &AudioManager::PlayCoinSound)
        .Operation("PlayPickSound", &AudioManager::PlayPickSound);
}

}  // namespace jelly
