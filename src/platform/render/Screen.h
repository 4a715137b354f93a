#pragma once
/// The size of the drawing surface in pixels, shared by the cameras and the input. Portrait 720 x 1280
/// until the window reports its own size.
///
/// Each engine has its own size (`Engine::GetScreen`); these calls read and set the size of the engine
/// running now. A size set while no engine is running (a window opened before its engine) is kept aside
/// and is the size every engine made afterwards starts with.

#include "platform/core/engine/ScreenSize.h"
#include "platform/core/maths/Math.h"

namespace platform {

class Screen {
public:
    Screen() = delete;
    static int Width() { return Active().Width(); }
    static int Height() { return Active().Height(); }
    static Vec2 Size() { return Active().Size(); }
    /// Width over height.
    static float Aspect() { return Active().Aspect(); }
    /// Sets the size; a width or height below 1 is ignored.
    static void SetSize(int width, int height) { Active().Set(width, height); }

    static constexpr int kDefaultWidth = ScreenSize::kDefaultWidth;
    static constexpr int kDefaultHeight = ScreenSize::kDefaultHeight;

private:
    /// The running engine's size, or the one kept for engines still to come when none runs.
    static ScreenSize& Active();
};

}  // namespace platform
