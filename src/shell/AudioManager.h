#pragma once
/// Plays the game's sounds through the audio source on its own object, and pairs the jelly sound with
/// a light vibration.

#include "platform/audio/AudioSource.h"
#include "platform/data/AssetRef.h"
#include "shell/managers/Manager.h"

namespace jelly {

class AudioManager : public Manager<AudioManager> {
public:
    static void Describe(platform::ClassBuilder<AudioManager>& c);

    /// Registers, then finds the audio source of its own object.
    void OnSetUp() override;
    /// The jelly sound once, and one light-impact vibration.
    void PlayBlobSound();
    /// `clip` once on the source.
    void PlaySound(const platform::AudioClip* clip);

private:
    // Settings
    platform::AssetRef<platform::AudioClip> blobSound;

    // State
    platform::Ref<platform::AudioSource> source;
};

}  // namespace jelly
