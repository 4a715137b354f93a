#pragma once
/// Plays the game's sounds through the audio source on its own object, and pairs the jelly sound and
/// the pick sound with a light vibration.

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
    /// A jelly taken into the hand: the pick sound once and one light-impact vibration; nothing where
    /// the scene gives no pick sound.
    void PlayPickSound();
    /// The level's outcome, a button's press, a drop that found no room, coins counted in: each its
    /// sound once, without a vibration. Bound to buttons and outcomes in the scene.
    void PlayWinSound() { PlaySound(winSound.Get()); }
    void PlayLoseSound() { PlaySound(loseSound.Get()); }
    void PlayButtonSound() { PlaySound(buttonSound.Get()); }
    void PlayNoRoomSound() { PlaySound(noRoomSound.Get()); }
    void PlayCoinSound() { PlaySound(coinSound.Get()); }
    /// `clip` once on the source; nothing for none.
    void PlaySound(const platform::AudioClip* clip);

private:
    // Settings
    platform::AssetRef<platform::AudioClip> blobSound;
    platform::AssetRef<platform::AudioClip> winSound;
    platform::AssetRef<platform::AudioClip> loseSound;
    platform::AssetRef<platform::AudioClip> buttonSound;
    platform::AssetRef<platform::AudioClip> noRoomSound;
    platform::AssetRef<platform::AudioClip> coinSound;
    platform::AssetRef<platform::AudioClip> pickSound;

    // State
    platform::Ref<platform::AudioSource> source;
};

}  // namespace jelly
