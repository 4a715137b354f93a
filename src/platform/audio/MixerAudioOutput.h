#pragma once
/// The application's audio output on SDL2_mixer: 44.1 kHz stereo with a handful of channels, each sound
/// played once on a free channel. A clip is converted to the device's format the first time it plays and
/// kept until the output ends.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/reflection/Result.h"

struct Mix_Chunk;

namespace platform {

class MixerAudioOutput final : public AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 16;

    /// Opens the audio device; fails, saying why, when there is none.
    static Result<std::unique_ptr<MixerAudioOutput>> Open();
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    /// Starts `clip` at `volume` (0..1) on a free channel, or on the one playing longest when none is
    /// free. Nothing starts while the output is paused.
    void PlayOnce(const AudioClip& clip, float volume) override;
    /// Pauses or resumes every channel.
    void SetPaused(bool paused) override;

    /// The converted sound of `clip`, once it has played (null before).
    const Mix_Chunk* CachedChunk(const AudioClip& clip) const;
    /// How many clips are held converted.
    size_t CachedClips() const { return chunks_.size(); }
    /// The device's format as opened.
    int DeviceRate() const { return rate_; }
    int DeviceChannels() const { return channels_; }

private:
    MixerAudioOutput(int rate, uint16_t format, int channels)
        : rate_(rate), format_(format), channels_(channels) {}
    struct Converted {
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    // A clip is known by where it lives, where its samples live, how many there are and its file, so that a
    // different clip read later into the same memory is not taken for it.
    using Key = std::tuple<const AudioClip*, const int16_t*, size_t, std::string>;
    static Key KeyOf(const AudioClip& clip);
    Mix_Chunk* ChunkFor(const AudioClip& clip);

    int rate_;
    uint16_t format_;
    int channels_;
    std::map<Key, std::unique_ptr<Converted>> chunks_;
};

}  // namespace platform
