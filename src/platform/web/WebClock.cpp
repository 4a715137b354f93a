/*
 * Returns the seconds since the last call, held between 0 and 0.1; the first call gives 1/60.
 */
#include "platform/web/WebClock.h"

#include <emscripten.h>

#include <algorithm>

namespace platform {

double WebClock::NextFrame(int) {
    const double now = emscripten_get_now() * 1e-3;
    const double elapsed = last_ < 0 ? 1.0 / 60.0 : std::clamp(now - last_, 0.0, kLongestFrame);
    last_ = now;
    return elapsed;
}

}  // namespace platform
