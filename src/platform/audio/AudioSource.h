#pragma once
/// A component that plays sounds from its scene object.

#include "platform/audio/AudioClip.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"

namespace platform {

class AudioSource : public Component {
public:
    // Settings
    /// The source's own sound, for `Play`.
    AssetRef<AudioClip> Clip;
    float Volume = 1;

    static void Describe(ClassBuilder<AudioSource>& c);

    /// Plays `clip` once, over whatever this source plays, leaving the source's own clip as it is.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1);
    /// Plays the source's own clip once.
    void Play() { PlayOneShot(Clip.Get()); }
};

}  // namespace platform
