// Where frame durations come from: the paced clock's fixed step and its hold on the wall clock.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/FrameClock.h"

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

}  // namespace
}  // namespace platform
