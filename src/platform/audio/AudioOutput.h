#pragma once
/// Where sounds go: the application's audio output, with an application-wide pause that outlives scene
/// loads. The silent output plays nothing and writes down the last sounds it was asked to play.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/engine/EngineSystem.h"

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
    /// The plays kept by default: far more than any test looks back over, few enough that a headless
    /// session of thousands of levels stays the same size.
    static constexpr size_t kDefaultKept = 256;

    explicit SilentAudioOutput(size_t kept = kDefaultKept) : kept_(kept < 1 ? 1 : kept) {}

    void PlayOnce(const AudioClip& clip, float volume) override;
    /// The last plays, oldest first: all of them up to the number kept, then the latest that many.
    const std::deque<Play>& GetPlays() const { return plays_; }
    /// Every play asked for since the output was made, kept or not.
    uint64_t GetPlayCount() const { return playCount_; }
    size_t GetKept() const { return kept_; }

private:
    size_t kept_;
    std::deque<Play> plays_;
    uint64_t playCount_ = 0;
};

}  // namespace platform
