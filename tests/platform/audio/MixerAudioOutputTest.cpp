// The SDL2_mixer output on SDL's silent "dummy" device: plays on free channels at their volume, pauses
// and resumes, converts each clip once.

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerAudioOutput.h"
#include "platform/log/CaptureSink.h"

namespace platform {
namespace {

/// `seconds` of a quiet tone.
AudioClip Tone(const char* path, int rate, int channels, double seconds) {
    AudioClip clip;
    clip.path = path;
    clip.sampleRate = rate;
    clip.channels = channels;
    const size_t frames = size_t(rate * seconds);
    for (size_t i = 0; i < frames; ++i) {
        // The step is 0.1 radian a frame whatever the rate, so the pitch follows the rate: about
        // 351 Hz at 22050 and 702 Hz at 44100. Each channel gets the same value.
        const auto value = int16_t(3000 * std::sin(double(i) * 0.1));
        for (int c = 0; c < channels; ++c) clip.samples.push_back(value);
    }
    return clip;
}

/// The channels playing now.
std::vector<int> PlayingChannels() {
    // Mix_Playing also counts a channel that is paused, which the pause test relies on.
    std::vector<int> playing;
    for (int channel = 0; channel < MixerAudioOutput::kChannels; ++channel)
        if (Mix_Playing(channel)) playing.push_back(channel);
    return playing;
}

// Each test gets a new fixture and so a newly opened output, with no channel playing and no clip
// converted.
class MixerAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the variable when its audio starts, so it must be set before Open. A failed
        // assertion here keeps the test body from running with a null output.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = MixerAudioOutput::Open();
        ASSERT_TRUE(opened) << opened.error();
        output = std::move(*opened);
    }
    // Declared before the output and so destroyed after it: the capture is still in place while
    // the output shuts down.
    ScopedLogCapture log;
    std::unique_ptr<MixerAudioOutput> output;
    // Long enough to be still playing when each test looks.
    AudioClip mono = Tone("mono.wav", 22050, 1, 5.0);
    AudioClip stereo = Tone("stereo.wav", 44100, 2, 5.0);
};

TEST_F(MixerAudioOutputTest, PlaysEachSoundOnItsOwnChannelAtItsVolume) {
    struct Row {
        float volume;
        int mixerVolume;
    };
    // The volume is held to 0..1 and scaled to the mixer's 0..128, so 0.5 gives 64, 2 gives 128
    // and -1 gives 0. NaN compares false with everything, so it can slip through a plain clamp;
    // here it must come out silent.
    const Row rows[] = {{1, MIX_MAX_VOLUME}, {0.5f, 64}, {2, MIX_MAX_VOLUME},
                        {0.25f, 32},         {-1, 0},    {std::numeric_limits<float>::quiet_NaN(), 0}};
    std::vector<int> seen;
    for (const Row& row : rows) {
        const std::vector<int> before = PlayingChannels();
        output->PlayOnce(mono, row.volume);
        std::vector<int> now = PlayingChannels();
        // Exactly one more channel must be busy, even for a silent sound. That also guarantees
        // that the search below finds the new channel and does not leave -1, which the mixer takes
        // to mean all channels.
        ASSERT_EQ(now.size(), before.size() + 1) << "volume " << row.volume;
        int started = -1;
        for (int channel : now)
            if (std::find(before.begin(), before.end(), channel) == before.end()) started = channel;
        // A volume of -1 only asks for the current value and changes nothing.
        EXPECT_EQ(Mix_Volume(started, -1), row.mixerVolume) << "volume " << row.volume;
        EXPECT_EQ(Mix_GetChunk(started), output->CachedChunk(mono));
    }
}

TEST_F(MixerAudioOutputTest, ConvertsToTheDeviceFormatOnce) {
    // Looking up a clip must not convert it; only playing does.
    ASSERT_EQ(output->CachedChunk(mono), nullptr);
    output->PlayOnce(mono, 1);
    const Mix_Chunk* chunk = output->CachedChunk(mono);
    ASSERT_NE(chunk, nullptr);
    // 5 s of mono at 22.05 kHz become 5 s of the device's 16-bit frames.
    const double expectedBytes = 5.0 * output->DeviceRate() * output->DeviceChannels() * 2;
    EXPECT_NEAR(double(chunk->alen), expectedBytes, expectedBytes * 0.01);
    output->PlayOnce(mono, 1);
    output->PlayOnce(stereo, 1);
    EXPECT_EQ(output->CachedClips(), 2u);
    EXPECT_EQ(output->CachedChunk(mono), chunk) << "converted once, played twice";
    EXPECT_EQ(PlayingChannels().size(), 3u);
}

// Emplacing into the optional destroys the first clip and builds the second in the same storage,
// so both have the same address. A cache that went by address alone would play the first sound for
// the second clip.
TEST_F(MixerAudioOutputTest, AnotherClipInTheSameMemoryIsNotTakenForTheFirst) {
    std::optional<AudioClip> slot;
    slot.emplace(Tone("first.wav", 22050, 1, 1.0));
    output->PlayOnce(*slot, 1);
    ASSERT_NE(output->CachedChunk(*slot), nullptr);
    slot.emplace(Tone("second.wav", 44100, 2, 1.0));
    EXPECT_EQ(output->CachedChunk(*slot), nullptr);
    output->PlayOnce(*slot, 1);
    // The first clip's conversion still counts although the clip itself is gone.
    EXPECT_EQ(output->CachedClips(), 2u);
}

TEST_F(MixerAudioOutputTest, PauseHoldsEveryChannelAndStartsNothing) {
    output->PlayOnce(mono, 1);
    output->SetPaused(true);
    EXPECT_TRUE(output->IsPaused());
    // For -1 the mixer returns the number of paused channels, not a yes or no.
    EXPECT_EQ(Mix_Paused(-1), 1);
    output->PlayOnce(stereo, 1);
    EXPECT_EQ(PlayingChannels().size(), 1u) << "nothing starts while paused";
    // A sound asked for during a pause is dropped before it is even converted, not queued. After
    // resuming, mono and the one new stereo sound make 2; a queued one would have made 3.
    EXPECT_EQ(output->CachedChunk(stereo), nullptr);
    output->SetPaused(false);
    EXPECT_FALSE(output->IsPaused());
    EXPECT_EQ(Mix_Paused(-1), 0);
    output->PlayOnce(stereo, 1);
    EXPECT_EQ(PlayingChannels().size(), 2u);
}

TEST_F(MixerAudioOutputTest, WithEveryChannelBusyTheOldestMakesWay) {
    // A clip of its own gives a chunk that no other channel plays, so counting the channels with
    // that chunk shows how many the new sound took.
    AudioClip last = Tone("last.wav", 44100, 1, 1.0);
    for (int i = 0; i < MixerAudioOutput::kChannels; ++i) output->PlayOnce(mono, 1);
    ASSERT_EQ(PlayingChannels().size(), size_t(MixerAudioOutput::kChannels));
    output->PlayOnce(last, 1);
    EXPECT_EQ(PlayingChannels().size(), size_t(MixerAudioOutput::kChannels));
    int playingLast = 0;
    for (int channel : PlayingChannels()) playingLast += Mix_GetChunk(channel) == output->CachedChunk(last);
    EXPECT_EQ(playingLast, 1);
}

TEST_F(MixerAudioOutputTest, UnplayableClipIsReportedOnceAndSkipped) {
    // Rate and channel count are valid, so the lack of samples is the only reason to refuse the
    // clip. The second call must stay quiet, or a sound repeated in play would flood the log.
    AudioClip empty;
    empty.path = "empty.wav";
    empty.sampleRate = 44100;
    empty.channels = 1;
    output->PlayOnce(empty, 1);
    output->PlayOnce(empty, 1);
    EXPECT_TRUE(PlayingChannels().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("empty.wav"));
}

TEST_F(MixerAudioOutputTest, ClipsOfRatesTheConverterCannotTakeAreRefusedBeforeConverting) {
    // Made in code, not read from a file: the mixer checks them itself. At 1 Hz the converter's
    // buffer would be the clip's length times a multiplier that overflows its int.
    struct Row {
        const char* path;
        int rate;
        int channels;
        const char* says;
    };
    const Row rows[] = {
        {"slow.wav", 1, 1, "sample rate of 1 Hz"},
        {"fast.wav", 1000000, 2, "sample rate of 1000000 Hz"},
        {"wide.wav", 44100, 12, "12 channels"},
    };
    for (const Row& row : rows) {
        AudioClip clip;
        clip.path = row.path;
        clip.sampleRate = row.rate;
        clip.channels = row.channels;
        // The samples are present and not zero, leaving the rate or the channel count as the only
        // ground for refusal.
        clip.samples.assign(size_t(3500 * row.channels), 1000);
        // Cleared for each row, so the single warning counted below belongs to this clip and not
        // to an earlier one.
        log.Clear();
        output->PlayOnce(clip, 1);
        output->PlayOnce(clip, 1);
        EXPECT_TRUE(PlayingChannels().empty()) << row.path;
        EXPECT_EQ(output->CachedChunk(clip), nullptr) << row.path;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << row.path << ": said once";
        EXPECT_TRUE(log.Contains(row.path)) << row.path;
        EXPECT_TRUE(log.Contains(row.says)) << row.path;
    }
}

// Stands outside the fixture, whose SetUp would already have opened a device.
TEST(MixerAudioOutputOpenTest, FailsCleanlyWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto opened = MixerAudioOutput::Open();
    // The variable belongs to the whole process, so it is put back before the assertions: a failed
    // one returns at once and would leave later tests without a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("audio"), std::string::npos) << opened.error();
    // And the device opens again afterwards.
    EXPECT_TRUE(MixerAudioOutput::Open());
}

}  // namespace
}  // namespace platform
