#pragma once
/// Game time as the frame loop sees it. Kept in whole microseconds, so that waits and delays land on the
/// same frame on every run with a fixed frame duration.

#include <cstdint>
#include <limits>

namespace platform {

class GameTime {
public:
    /// Seconds since the previous frame; inside the physics phase, the fixed step.
    float DeltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// The same length in the whole microseconds game time advanced by (the physics step's inside the
    /// physics phase). Time counted by adding these up agrees with the waits and delays: fifty frames
    /// of 0.02 s make one second exactly, where fifty float `DeltaTime`s fall just short of it.
    int64_t DeltaMicros() const { return inPhysicsStep_ ? FixedStepMicros() : deltaMicros_; }
    /// Seconds of game time since the engine started.
    double Time() const { return double(nowMicros_) * 1e-6; }
    int64_t NowMicros() const { return nowMicros_; }
    /// Frames begun since the engine started; the first frame is 1.
    int64_t FrameCount() const { return frame_; }

    /// The physics step, 0.02 s unless changed.
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    /// The physics step in whole microseconds, at least one.
    int64_t FixedStepMicros() const {
        const int64_t micros = ToMicros(fixedDeltaTime_);
        return micros > 0 ? micros : 1;
    }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : fixedDeltaTime_; }
    /// The longest frame the game is told about; longer frames are clamped so physics catches up slowly.
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds > 0 ? seconds : maximumDeltaTime_; }
    /// Frames per second the loop is held to; 0 or less means as fast as possible.
    int FrameRateCap() const { return frameRateCap_; }
    void SetFrameRateCap(int framesPerSecond) { frameRateCap_ = framesPerSecond; }
    /// Frames per second the picture is shown at when nothing else holds the loop to that pace: set by
    /// the window where the display does not wait for its refresh (no vsync), and for a frame that
    /// showed nothing new; 0 (the default) when the showing itself keeps the pace. The loop never runs
    /// faster than the lower of this and the cap, so a cap above the display's rate is a ceiling that
    /// is never reached; `FrameRateCap` stays what the game asked for.
    int PresentationRate() const { return presentationRate_; }
    void SetPresentationRate(int framesPerSecond) { presentationRate_ = framesPerSecond; }
    /// The rate the clock holds the loop to: the lower of the cap and the presentation rate, leaving out
    /// either when it is 0 or less (both: as fast as possible).
    int PacedRate() const {
        if (frameRateCap_ <= 0) return presentationRate_ > 0 ? presentationRate_ : 0;
        return presentationRate_ > 0 && presentationRate_ < frameRateCap_ ? presentationRate_ : frameRateCap_;
    }
    /// Whether the game is being played (as opposed to loaded by a tool).
    bool IsPlaying() const { return playing_; }
    /// Held: frames go on (input, drawing, end-of-frame routines), but game time stands still, so no
    /// physics step, timed routine, delayed call or tween moves on and every frame's delta is 0. A newly
    /// opened scene starts with the clock running.
    bool IsHeld() const { return held_; }
    void SetHeld(bool held) { held_ = held; }

    /// The clock's end: a wait due then never ends.
    static constexpr int64_t kEndMicros = std::numeric_limits<int64_t>::max();
    /// Seconds rounded to the microseconds the clock counts in. A length past what the clock can count
    /// (3.4e38 s is a valid float) saturates at the clock's end, or at its negative; NaN is 0.
    static int64_t ToMicros(double seconds) {
        if (!(seconds == seconds)) return 0;
        const double micros = seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5);
        // 2^63 exactly: the first double the 64-bit count cannot hold.
        constexpr double kLimit = 9223372036854775808.0;
        if (micros >= kLimit) return kEndMicros;
        if (micros <= -kLimit) return std::numeric_limits<int64_t>::min();
        return int64_t(micros);
    }
    /// The moment `seconds` after `nowMicros`: every delay, wait and timed destroy is due then. A
    /// negative or NaN length is due now; one past the clock's end is due at its end, that is never.
    static int64_t DueMicros(int64_t nowMicros, double seconds) {
        const int64_t length = seconds > 0 ? ToMicros(seconds) : 0;
        return length > kEndMicros - nowMicros ? kEndMicros : nowMicros + length;
    }

private:
    friend class Engine;
    friend class PhysicsPhase;

    int64_t nowMicros_ = 0;
    int64_t frame_ = 0;
    int64_t deltaMicros_ = 0;
    float deltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int frameRateCap_ = 0;
    int presentationRate_ = 0;
    bool playing_ = true;
    bool held_ = false;
    bool inPhysicsStep_ = false;
};

}  // namespace platform
