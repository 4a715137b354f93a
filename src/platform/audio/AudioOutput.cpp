/*
 * Records the requested sounds in a bounded list.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioClip.h"

namespace platform {

void SilentAudioOutput::PlayOnce(const AudioClip& clip, float volume) {
    // `kept_` is at least 1, so a full list has a front to drop.
    if (plays_.size() == kept_) plays_.pop_front();
    plays_.push_back({clip.path, volume, IsPaused()});
    ++playCount_;
}

}  // namespace platform
