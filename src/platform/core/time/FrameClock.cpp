#include "platform/core/time/FrameClock.h"

#include <algorithm>
#include <thread>

namespace platform {

double RealClock::NextFrame(int frameRateCap) {
    const double least = frameRateCap > 0 ? 1.0 / frameRateCap : 0.0;
    if (!started_) {
        // The first frame follows no other, so nothing holds it back; it still lasts at least what the
        // cap gives a frame, as it did when it waited for it.
        started_ = true;
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return std::max(seconds, least);
    }
    if (frameRateCap > 0) {
        auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(least));
        auto due = last_ + budget;
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    auto now = Clock::now();
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
}

double PacedClock::NextFrame(int frameRateCap) {
    double seconds = step_;
    if (frameRateCap > 0) seconds = std::max(seconds, 1.0 / frameRateCap);
    const auto due =
        last_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (Clock::now() < due) std::this_thread::sleep_until(due);
    last_ = Clock::now();
    return step_;
}

}  // namespace platform
