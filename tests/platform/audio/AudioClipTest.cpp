// Sound clips from OGG Vorbis files: decoded into interleaved 16-bit samples, found by the asset store
// beside WAV files, and broken files reported by name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../settings/TempDirectory.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/AssetStore.h"

namespace platform {
namespace {

const std::filesystem::path kTone = std::filesystem::path(JELLY_TEST_DATA_DIR) / "audio" / "tone.ogg";

/// How often one channel's samples change sign.
int SignChanges(const AudioClip& clip, int channel) {
    // Starts at the channel's second sample and compares it with the one a whole frame earlier, so
    // the channels never mix: with two channels, channel 1 begins at index 3 and looks back to
    // index 1. Zero counts as positive, and a clip of one frame or none gives 0.
    int changes = 0;
    for (size_t i = size_t(channel + clip.channels); i < clip.samples.size(); i += size_t(clip.channels))
        changes += (clip.samples[i] >= 0) != (clip.samples[i - size_t(clip.channels)] >= 0);
    return changes;
}

TEST(AudioClipTest, DecodesOggVorbisIntoInterleavedSamples) {
    // The file holds a quarter second at 22.05 kHz: 440 Hz on the left, 660 Hz on the right.
    auto read = AssetKind<AudioClip>::Read(kTone, "audio/tone.ogg");
    ASSERT_TRUE(read) << read.error();
    const AudioClip& clip = **read;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.sampleRate, 22050);
    EXPECT_NEAR(clip.Seconds(), 0.25, 0.01);
    // An even count means that no stereo frame was left half written.
    EXPECT_EQ(clip.samples.size() % 2, 0u);
    // A sine changes sign twice a period, so a quarter second holds about 220 changes at 440 Hz
    // and 330 at 660 Hz. The tolerance of 12 allows for lossy coding and the ends of the clip, yet
    // is far below the gap of 110, so swapped or blended channels fail.
    EXPECT_NEAR(SignChanges(clip, 0), 2 * 440 * 0.25, 12);
    EXPECT_NEAR(SignChanges(clip, 1), 2 * 660 * 0.25, 12);
    EXPECT_EQ(clip.path, kTone.string());
}

TEST(AudioClipTest, StoreFindsOggBesideWav) {
    AssetStore store(JELLY_TEST_DATA_DIR);
    // The name is given without an extension, so the store has to try the endings itself; the
    // error for a name that matches nothing must list both.
    auto clip = store.Load<AudioClip>("audio/tone");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ((*clip)->channels, 2);
    auto missing = store.Load<AudioClip>("audio/none");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find(".wav or .ogg"), std::string::npos) << missing.error();
}

TEST(AudioClipTest, BrokenOggFileIsNamed) {
    std::ifstream in(kTone, std::ios::binary);
    // The parentheses around the first argument keep this from being parsed as the declaration of
    // a function.
    const std::string tone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cut row below keeps 200 bytes, so this makes sure that more than half of the sound is
    // really gone.
    ASSERT_GT(tone.size(), 400u);
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"empty.ogg", ""},
        {"text.ogg", "this is not a sound"},
        {"wave.ogg", "RIFF\x24\0\0\0WAVEfmt "},
        {"cut.ogg", tone.substr(0, 200)},
    };
    testing_support::TempDirectory dir;
    for (const Row& row : rows) {
        const auto file = dir.Path() / row.name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the reader opens the file.
        std::ofstream(file, std::ios::binary) << row.bytes;
        auto read = AssetKind<AudioClip>::Read(file, row.name);
        ASSERT_FALSE(read) << row.name;
        // Searching backwards from position 0 can only match at the very start, so the message has
        // to begin with the name passed in.
        EXPECT_EQ(read.error().rfind(row.name, 0), 0u) << read.error();
    }
}

/// A 16-bit PCM WAV file of `frames` frames of silence at `rate` with `channels`.
std::string Wav(uint32_t rate, uint16_t channels, uint32_t frames) {
    std::string out;
    const auto u32 = [&](uint32_t v) {
        // WAV numbers are little-endian, so the low byte goes first: 36 becomes 24 00 00 00 in
        // hex.
        for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
    };
    const auto u16 = [&](uint16_t v) {
        out.push_back(char(v));
        out.push_back(char(v >> 8));
    };
    const uint32_t data = frames * channels * 2;
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples.
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(uint16_t(channels * 2));
    u16(16);
    out += "data";
    u32(data);
    out.append(data, '\0');
    return out;
}

TEST(AudioClipTest, RatesAndChannelsTheMixerCannotTakeAreRefusedWhenRead) {
    struct Row {
        const char* name;
        uint32_t rate;
        uint16_t channels;
        const char* says;  // empty: the sound is read
    };
    // The limits themselves must be read and the values one step outside refused. The huge rate is
    // the largest that a signed 32-bit int holds.
    const Row rows[] = {
        {"one-a-second.wav", 1, 1, "sample rate of 1 Hz"},
        {"below.wav", uint32_t(kSoundMinRate) - 1, 2, "sample rate of 3999 Hz"},
        {"lowest.wav", uint32_t(kSoundMinRate), 1, ""},
        {"highest.wav", uint32_t(kSoundMaxRate), 2, ""},
        {"above.wav", uint32_t(kSoundMaxRate) + 1, 1, "sample rate of 192001 Hz"},
        {"huge-rate.wav", 0x7fffffff, 1, "sample rate of 2147483647 Hz"},
        {"nine.wav", 44100, 9, "9 channels"},
        {"eight.wav", 44100, 8, ""},
    };
    testing_support::TempDirectory dir;
    for (const Row& row : rows) {
        const auto file = dir.Path() / row.name;
        // 7 KB of sound, as the button's sound is.
        std::ofstream(file, std::ios::binary) << Wav(row.rate, row.channels, 3500 / row.channels);
        // The name passed in differs from the path on disk, so the check on the message's start
        // shows which of the two is reported.
        auto read = AssetKind<AudioClip>::Read(file, std::string("Sounds/") + row.name);
        if (*row.says == '\0') {
            ASSERT_TRUE(read) << row.name << ": " << read.error();
            EXPECT_EQ((*read)->sampleRate, int(row.rate)) << row.name;
            continue;
        }
        ASSERT_FALSE(read) << row.name;
        EXPECT_EQ(read.error().rfind(std::string("Sounds/") + row.name, 0), 0u) << read.error();
        EXPECT_NE(read.error().find(row.says), std::string::npos) << read.error();
    }
}

}  // namespace
}  // namespace platform
