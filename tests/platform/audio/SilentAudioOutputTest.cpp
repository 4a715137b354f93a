// The silent output keeps the latest plays only, oldest first, and counts every play: a headless session
// of any length keeps the same number of plays in memory.

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

namespace platform {
namespace {

// One row: how many plays the output is asked to keep, how many are made, and what must remain.
struct KeptPlaysCase {
    const char* name;
    size_t kept;
    int played;
    size_t expectKept;
    int expectFirst;  // number of the oldest play still kept
};

class SilentAudioOutputKeeps : public testing::TestWithParam<KeptPlaysCase> {};

TEST_P(SilentAudioOutputKeeps, TheLatestPlaysInOrderAndCountsThemAll) {
    const KeptPlaysCase& c = GetParam();
    SilentAudioOutput output(c.kept);
    // One clip is reused with a new path for each play, so the output must record the path at the
    // time of the call.
    AudioClip clip;
    for (int i = 0; i < c.played; ++i) {
        clip.path = "Sounds/" + std::to_string(i) + ".wav";
        // Path, volume and pause state all follow from the play's number, so each kept entry shows
        // which play it was. Odd plays are made while paused and are recorded as well.
        output.SetPaused(i % 2 == 1);
        output.PlayOnce(clip, float(i) / 100);
    }
    EXPECT_EQ(output.GetPlayCount(), uint64_t(c.played));
    // The loop below indexes the kept plays, so a wrong size must end the test here.
    ASSERT_EQ(output.GetPlays().size(), c.expectKept);
    for (size_t k = 0; k < c.expectKept; ++k) {
        // With 1003 plays and 4 kept, the entries 0 to 3 are the plays 999 to 1002.
        const int number = c.expectFirst + int(k);
        const SilentAudioOutput::Play& play = output.GetPlays()[k];
        EXPECT_EQ(play.clip, "Sounds/" + std::to_string(number) + ".wav") << "play " << k;
        EXPECT_FLOAT_EQ(play.volume, float(number) / 100) << "play " << k;
        EXPECT_EQ(play.paused, number % 2 == 1) << "play " << k;
    }
}

// A bound of zero acts as one: of seven plays, number 6 remains.
INSTANTIATE_TEST_SUITE_P(
    SilentAudioOutputTest, SilentAudioOutputKeeps,
    testing::Values(
        KeptPlaysCase{"NothingPlayed", 4, 0, 0, 0}, KeptPlaysCase{"FewerThanKept", 4, 3, 3, 0},
        KeptPlaysCase{"ExactlyKept", 4, 4, 4, 0}, KeptPlaysCase{"OneOverDropsTheOldest", 4, 5, 4, 1},
        KeptPlaysCase{"ManyOver", 4, 1003, 4, 999}, KeptPlaysCase{"KeepingZeroKeepsOne", 0, 7, 1, 6},
        KeptPlaysCase{"DefaultBoundOverALongSession", SilentAudioOutput::kDefaultKept, 100000,
                      SilentAudioOutput::kDefaultKept, 100000 - int(SilentAudioOutput::kDefaultKept)}),
    [](const testing::TestParamInfo<KeptPlaysCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
