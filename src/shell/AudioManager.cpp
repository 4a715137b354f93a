/*
 * Plays one-shot clips through a source looked up once at set-up, so both play methods need
 * OnSetUp to have run and found one.
 */
#include "shell/AudioManager.h"

#include "platform/core/FieldCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/services/Haptics.h"

namespace jelly {

void AudioManager::OnSetUp() {
    Manager::OnSetUp();
    source = GetObject().Find<platform::AudioSource>();
}

void AudioManager::PlayBlobSound() {
    source->PlayOneShot(blobSound.Get());
    // The haptics system is optional: when the engine has none, the sound plays without the
    // vibration.
    if (auto* haptics = GetEngine().GetSystem<platform::Haptics>()) haptics->LightImpact();
}

void AudioManager::PlaySound(const platform::AudioClip* clip) {
    source->PlayOneShot(clip);
}

}  // namespace jelly

namespace jelly {

void AudioManager::Describe(platform::ClassBuilder<AudioManager>& c) {
    c.Field("blobSound", &AudioManager::blobSound);
    c.Operation("PlayBlobSound", &AudioManager::PlayBlobSound);
}

}  // namespace jelly
