#pragma once
/// Lines drawn for one frame to show what game code is doing (ray casts, targets). They are collected
/// only while a development view asks for them; otherwise `Draw` costs a flag test.

#include <vector>

#include "platform/core/maths/Math.h"

namespace platform {

class DebugLines {
public:
    DebugLines() = delete;

    struct Line {
        Vec3 from, to;
        Color color;
    };

    /// Adds a line for the frame being built, when collecting.
    static void Draw(Vec3 from, Vec3 to, Color color) {
        if (collecting_) lines_.push_back({from, to, color});
    }
    /// Starts or stops collecting; stopping drops what was collected.
    static void SetCollecting(bool on);
    static bool IsCollecting() { return collecting_; }
    /// Whether lines were collected since the last `Take` (a renderer that skips still frames draws them).
    static bool HasLines() { return !lines_.empty(); }
    /// Hands over the lines collected since the last call and starts a new list.
    static std::vector<Line> Take();

private:
    static inline bool collecting_ = false;
    static inline std::vector<Line> lines_;
};

}  // namespace platform
