/*
 * Paces frames to an optional cap and returns the seconds since the previous call.
 */
#include "platform/core/FrameClock.h"

#include <thread>

namespace platform {

double RealClock::NextFrame(int frameRateCap) {
    if (frameRateCap > 0) {
        auto budget =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRateCap));
        auto due = last_ + budget;
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    // Read after the sleep, so any oversleep counts in the returned time.
    auto now = Clock::now();
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
}

}  // namespace platform
