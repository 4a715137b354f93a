/*
 * Switches the shared line list on and off, and hands it over by swapping instead of copying.
 */
#include "platform/render/DebugLines.h"

#include <utility>

namespace platform {

void DebugLines::SetCollecting(bool on) {
    collecting_ = on;
    if (!on) lines_.clear();
}

std::vector<DebugLines::Line> DebugLines::Take() {
    std::vector<Line> taken;
    taken.swap(lines_);
    return taken;
}

}  // namespace platform
