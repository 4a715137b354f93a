#pragma once
/// The size of the drawing surface in pixels, shared by the cameras and the input. Portrait 720 x 1280
/// until the window reports its own size.

#include "platform/core/Math.h"

namespace platform {

class Screen {
public:
    Screen() = delete;
    static int Width() { return width_; }
    static int Height() { return height_; }
    static Vec2 Size() { return {float(width_), float(height_)}; }
    /// Width over height.
    static float Aspect() { return float(width_) / float(height_); }
    /// Sets the size; a width or height below 1 is ignored.
    static void SetSize(int width, int height);

    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
};

}  // namespace platform
