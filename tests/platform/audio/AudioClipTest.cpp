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
    EXPECT_EQ(clip.samples.size() % 2, 0u);
    EXPECT_NEAR(SignChanges(clip, 0), 2 * 440 * 0.25, 12);
    EXPECT_NEAR(SignChanges(clip, 1), 2 * 660 * 0.25, 12);
    EXPECT_EQ(clip.path, kTone.string());
}

TEST(AudioClipTest, StoreFindsOggBesideWav) {
    AssetStore store(JELLY_TEST_DATA_DIR);
    auto clip = store.Load<AudioClip>("audio/tone");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ((*clip)->channels, 2);
    auto missing = store.Load<AudioClip>("audio/none");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find(".wav or .ogg"), std::string::npos) << missing.error();
}

TEST(AudioClipTest, BrokenOggFileIsNamed) {
    std::ifstream in(kTone, std::ios::binary);
    const std::string tone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
        std::ofstream(file, std::ios::binary) << row.bytes;
        auto read = AssetKind<AudioClip>::Read(file, row.name);
        ASSERT_FALSE(read) << row.name;
        EXPECT_EQ(read.error().rfind(row.name, 0), 0u) << read.error();
    }
}

}  // namespace
}  // namespace platform
