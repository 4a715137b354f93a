#pragma once
/// Where the frame loop gets each frame's duration from: the wall clock for play, a fixed step for tests
/// and tools.

#include <chrono>

namespace platform {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    /// Waits, if needed, so that frames come no faster than `frameRateCap` per second (0: no cap), and
    /// returns the seconds since the previous call.
    virtual double NextFrame(int frameRateCap) = 0;
};

/// Every frame lasts the same, and nothing waits: a run is the same every time.
class FixedClock final : public FrameClock {
public:
    explicit FixedClock(double secondsPerFrame) : step_(secondsPerFrame) {}
    double NextFrame(int) override { return step_; }

private:
    double step_;
};

/// The wall clock, sleeping to honour the frame-rate cap between frames. The first frame does not wait:
/// it is given the time since the clock was made, or the cap's frame time when that is longer.
class RealClock final : public FrameClock {
public:
    double NextFrame(int frameRateCap) override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_ = Clock::now();
    bool started_ = false;
};

/// Every frame lasts the same game time, as with `FixedClock`, but a frame also lasts at least that long
/// on the wall clock (longer when the frame-rate cap asks for fewer frames): the same run every time,
/// played at a pace a person can follow. A frame that takes longer is not made up for.
class PacedClock final : public FrameClock {
public:
    explicit PacedClock(double secondsPerFrame) : step_(secondsPerFrame) {}
    double NextFrame(int frameRateCap) override;

private:
    using Clock = std::chrono::steady_clock;
    double step_;
    Clock::time_point last_ = Clock::now();
};

}  // namespace platform
