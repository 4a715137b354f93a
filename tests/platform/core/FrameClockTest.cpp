// Where frame durations come from: the paced clock's fixed step and its hold on the wall clock, and the
// wall clock's hold on frames after the first.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/time/FrameClock.h"

namespace platform {
namespace {

TEST(FrameClockTest, APacedClockGivesItsStepAndHoldsTheWallClockToItOrToAStricterCap) {
    struct Row {
        double step;
        int cap;
        double leastSeconds;  // of five frames
    };
    const Row rows[] = {
        {0.01, 0, 0.05},     // no cap: its own step
        {0.01, 1000, 0.05},  // a looser cap changes nothing
        {0.01, 50, 0.10},    // a stricter one holds it further back
    };
    for (const Row& row : rows) {
        PacedClock clock(row.step);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(clock.NextFrame(row.cap), row.step) << row.cap;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(took, row.leastSeconds * 0.999) << "cap " << row.cap;
    }
}

TEST(FrameClockTest, ARealClockStartsAtOnceAndHoldsLaterFramesToTheCap) {
    struct Row {
        int cap;
        double leastFirst;  // game seconds of the first frame
        double leastLater;  // wall seconds of the two frames after it
    };
    const Row rows[] = {
        {0, 0.0, 0.0},    // no cap: nothing waits
        {1, 1.0, 0.0},    // a long frame time is the first frame's length, not a wait
        {20, 0.05, 0.1},  // later frames wait for theirs
    };
    for (const Row& row : rows) {
        RealClock clock;
        const auto start = std::chrono::steady_clock::now();
        const double first = clock.NextFrame(row.cap);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(first, row.leastFirst) << "cap " << row.cap;
        // Waiting out a frame time before the first frame would take the whole second at a cap of 1.
        EXPECT_LT(waited, 0.5) << "cap " << row.cap;
        if (row.cap == 1) continue;
        const auto later = std::chrono::steady_clock::now();
        double given = 0;
        for (int frame = 0; frame < 2; ++frame) given += clock.NextFrame(row.cap);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - later).count();
        EXPECT_GE(took, row.leastLater * 0.999) << "cap " << row.cap;
        EXPECT_GE(given, row.leastLater * 0.999) << "cap " << row.cap;
    }
}

}  // namespace
}  // namespace platform
