#pragma once
// Tutorial scenes drawn by the real renderer on a hidden 360 × 640 window (a portrait screen at half the
// interface's reference size), with a scripted pointer, so tests can look at the pixels a module puts on
// the screen and click through it. Skipped without a display.

#include <cmath>
#include <memory>
#include <vector>

#include "../platform/render/HiddenGlWindow.h"
#include "TutorialFixture.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Screen.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {

struct Pixel {
    int r = 0, g = 0, b = 0;
    int Brightness() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

class ModuleWindowTest : public TutorialTest {
protected:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 640;

    ModuleWindowTest() : TutorialTest(1.0 / 60, true) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(platform::test::StartHiddenRenderer(kWidth, kHeight, renderer));
    }
    void TearDown() override {
        renderer.reset();
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }

    /// Draws the scene as it stands and reads the picture back.
    void Draw() {
        renderer->Render(engine);
        int width = 0, height = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }
    /// The pixel `x`, `y` (screen pixels from the bottom-left corner) of the last `Draw`.
    Pixel At(int x, int y) const {
        const uint8_t* p = pixels.data() + (size_t(y) * size_t(kWidth) + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    Pixel At(platform::Vec2 point) const { return At(int(point.x), int(point.y)); }
    /// Whether the pixel `x`, `y` shows the background the renderer clears to (nothing drawn there).
    bool IsBackground(int x, int y, int tolerance = 3) const {
        const platform::Color c = renderer->BackgroundAt((float(y) + 0.5f) / float(kHeight));
        const Pixel p = At(x, y);
        return std::abs(p.r - int(std::lround(c.r * 255))) <= tolerance &&
               std::abs(p.g - int(std::lround(c.g * 255))) <= tolerance &&
               std::abs(p.b - int(std::lround(c.b * 255))) <= tolerance;
    }

    /// A click at `point` (screen pixels): down one frame, up the next, and a frame for the press to land.
    void ClickAt(platform::Vec2 point) {
        scripted->Queue({.pressed = true, .position = point});
        scripted->Queue({.pressed = false});
        engine.RunFrames(3);
    }

    std::unique_ptr<platform::GlRenderer> renderer;
    std::vector<uint8_t> pixels;
};

inline bool IsRed(Pixel p) {
    return p.r > 180 && p.g < 80 && p.b < 80;
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
