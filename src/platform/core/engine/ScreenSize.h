#pragma once
/// The size of one engine's drawing surface in pixels (see `Screen`, which reads the running engine's).

#include "platform/core/maths/Math.h"

namespace platform {

class ScreenSize {
public:
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Vec2 Size() const { return {float(width_), float(height_)}; }
    /// Width over height.
    float Aspect() const { return float(width_) / float(height_); }
    /// Sets the size; a width or height below 1 is ignored.
    void Set(int width, int height) {
        if (width < 1 || height < 1) return;
        width_ = width;
        height_ = height;
    }

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace platform
