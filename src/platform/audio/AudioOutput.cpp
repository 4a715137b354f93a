#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioClip.h"

namespace platform {

void SilentAudioOutput::PlayOnce(const AudioClip& clip, float volume) {
    plays_.push_back({clip.path, volume, IsPaused()});
}

}  // namespace platform
