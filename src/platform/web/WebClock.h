#pragma once
/// The frame clock of the browser: the time between two of the browser's animation frames, from its
/// high-resolution clock. The browser paces the frames itself (to the screen's refresh), so nothing
/// waits here; a gap longer than `kLongestFrame` (the page was hidden, the machine stalled) counts as
/// that long, so the game does not jump ahead after a pause.

#include "platform/core/time/FrameClock.h"

namespace platform {

class WebClock final : public FrameClock {
public:
    static constexpr double kLongestFrame = 0.1;
    double NextFrame(int frameRateCap) override;

private:
    double last_ = -1;
};

}  // namespace platform
