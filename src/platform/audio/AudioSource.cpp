#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"

namespace platform {

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    if (clip == nullptr) return;
    if (auto* output = GetEngine().GetSystem<AudioOutput>()) output->PlayOnce(*clip, Volume * volumeScale);
}

}  // namespace platform
