#pragma once
/// A sound, read from a file of the assets: WAV (16-bit PCM) or OGG Vorbis.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflection/Result.h"
#include "platform/data/AssetKind.h"

namespace platform {

/// The sample rates and channel counts a sound may have: what the mixer's converter takes. A file that
/// declares others is refused when it is read.
inline constexpr int kSoundMinRate = 4000;
inline constexpr int kSoundMaxRate = 192000;
inline constexpr int kSoundMaxChannels = 8;

/// Why a sound of `rate` and `channels` cannot be played, or empty when it can.
std::string UnplayableFormat(int rate, int channels);

struct AudioClip {
    /// The file it was read from.
    std::string path;
    int sampleRate = 0;
    int channels = 0;
    /// Interleaved samples.
    std::vector<int16_t> samples;

    double Seconds() const {
        return sampleRate > 0 && channels > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
    }
};

template <>
struct AssetKind<AudioClip> {
    static constexpr const char* kName = "sound";
    static constexpr std::array<const char*, 2> kExtensions = {".wav", ".ogg"};
    static Result<std::shared_ptr<AudioClip>> Read(const std::filesystem::path& file,
                                                   const std::string& display);
};

}  // namespace platform
