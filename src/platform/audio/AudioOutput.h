#pragma once
/// Where sounds go: the application's audio output, with an application-wide pause that outlives scene
/// loads. The silent output plays nothing and writes down what it was asked to play.

#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace platform {

struct AudioClip;

class AudioOutput : public EngineSystem {
public:
    /// Plays `clip` once, over anything already playing.
    virtual void PlayOnce(const AudioClip& clip, float volume) = 0;
    /// Pauses (true) or resumes all audio output of the application.
    virtual void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }

private:
    bool paused_ = false;
};

class SilentAudioOutput final : public AudioOutput {
public:
    struct Play {
        std::string clip;
        float volume;
        /// Whether the output was paused, so that nobody heard it.
        bool paused;
    };
    void PlayOnce(const AudioClip& clip, float volume) override;
    const std::vector<Play>& GetPlays() const { return plays_; }

private:
    std::vector<Play> plays_;
};

}  // namespace platform
