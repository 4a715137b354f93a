/*
 * Turns a sound file's bytes into an `AudioClip` of interleaved 16-bit samples. The file is read
 * whole, then its extension picks the path: `.ogg` goes to the Vorbis decoder, anything else is
 * walked as WAV chunks. Both paths pass the declared rate and channels through `UnplayableFormat`
 * before storing samples, and each failure message starts with the display name.
 */
#include "platform/audio/AudioClip.h"

// The decoder itself is in the system's stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace platform {

namespace {
// Assembles the value byte by byte, lowest first, so it depends on neither the machine's byte
// order nor alignment: 44 AC 00 00 gives 0xAC44, which is 44100.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// The cast to unsigned char is needed because `std::tolower` is undefined for negative values,
// which a plain char may hold.
bool IsOgg(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".ogg";
}

Result<std::shared_ptr<AudioClip>> ReadOgg(const std::vector<uint8_t>& bytes,
                                           const std::filesystem::path& file, const std::string& display) {
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    // The decoder takes its length as an int, so a larger file is given -1 without a call and
    // fails below like a broken one.
    const int frames =
        bytes.size() > size_t(std::numeric_limits<int>::max())
            ? -1
            : stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &decoded);
    // The decoder allocates with malloc, hence `std::free`; owning the buffer here releases it on
    // every return.
    std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    if (frames < 0 || decoded == nullptr)
        return Failure{display + ": not an OGG Vorbis file, or a broken one"};
    if (channels < 1 || rate < 1) return Failure{display + ": OGG Vorbis stream without a usable format"};
    if (std::string why = UnplayableFormat(rate, channels); !why.empty())
        return Failure{display + ": " + why};
    auto clip = std::make_shared<AudioClip>();
    clip->path = file.string();
    clip->channels = channels;
    clip->sampleRate = rate;
    // `frames` counts samples per channel, so 1000 stereo frames copy 2000 values.
    clip->samples.assign(decoded, decoded + size_t(frames) * size_t(channels));
    return clip;
}
}  // namespace

// Both limits are inclusive: 4000 Hz passes and 3999 does not. The rate is tested first, so a
// sound wrong in both is reported for its rate alone.
std::string UnplayableFormat(int rate, int channels) {
    if (rate < kSoundMinRate || rate > kSoundMaxRate) {
        return "its sample rate of " + std::to_string(rate) + " Hz is outside the " +
               std::to_string(kSoundMinRate) + " to " + std::to_string(kSoundMaxRate) +
               " Hz a sound may have";
    }
    if (channels < 1 || channels > kSoundMaxChannels) {
        return "its " + std::to_string(channels) + " channels are outside the 1 to " +
               std::to_string(kSoundMaxChannels) + " a sound may have";
    }
    return {};
}

Result<std::shared_ptr<AudioClip>> AssetKind<AudioClip>::Read(const std::filesystem::path& file,
                                                              const std::string& display) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure{display + ": cannot be read"};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (IsOgg(file)) return ReadOgg(bytes, file, display);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return Failure{display + ": not a WAV file (expected a RIFF/WAVE header)"};
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = file.string();
    bool haveFormat = false;
    size_t at = 12;
    // Each turn needs a full 8-byte chunk header; a shorter tail ends the walk.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = U32(chunk + 4);
        // Checked before the body is touched, as the size comes from the file: at 36 with size
        // 100, the file must hold at least 144 bytes.
        if (at + 8 + size > bytes.size())
            return Failure{display + ": WAV chunk runs past the end of the file"};
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Failure{display + ": WAV format chunk too short"};
            uint16_t format = U16(body), bits = U16(body + 14);
            clip->channels = U16(body + 2);
            clip->sampleRate = int(U32(body + 4));
            // A declared rate above the int range has turned negative by now, so the `< 1` test
            // refuses it too.
            if (format != 1 || bits != 16 || clip->channels < 1 || clip->sampleRate < 1) {
                return Failure{display + ": expected 16-bit PCM sound"};
            }
            if (std::string why = UnplayableFormat(clip->sampleRate, clip->channels); !why.empty())
                return Failure{display + ": " + why};
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Failure{display + ": WAV data before its format"};
            // An odd last byte is dropped: 7 bytes make 3 samples. The first data chunk ends the
            // read.
            clip->samples.resize(size / 2);
            for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = int16_t(U16(body + 2 * i));
            return clip;
        }
        // Chunks start on even offsets and the padding byte is not counted in the size: a chunk of
        // 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return Failure{display + ": WAV file without sound data"};
}

}  // namespace platform
