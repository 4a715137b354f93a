// How big a world text is drawn: its own size, or larger where that would show below its least height
// on the screen.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldText.h"

namespace platform {
namespace {

class WorldTextTest : public ::testing::Test {
protected:
    static EngineOptions Options() {
        EngineOptions options;
        options.clock = std::make_unique<FixedClock>(0.02);
        return options;
    }
    WorldTextTest() {
        SceneObject& eye = engine.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = eye.AddComponent<Camera>();
        text = engine.CreateObject("Label").AddComponent<WorldText>();
        text->GetTransform().SetPosition({1, 2, 0});
        text->Size = 0.5f;
    }
    ~WorldTextTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    /// The height on the screen, in pixels, of a line `size` world units high where the text stands.
    float Pixels(float size) const {
        const Vec3 at = text->GetTransform().GetPosition();
        return glm::length(Vec2(camera->WorldToScreenPoint(at + Vec3(0, size, 0))) -
                           Vec2(camera->WorldToScreenPoint(at)));
    }

    ScopedLogCapture log;
    Engine engine{Options()};
    Camera* camera = nullptr;
    WorldText* text = nullptr;
};

TEST_F(WorldTextTest, ALeastHeightOnTheScreenGrowsATextThatWouldShowSmaller) {
    // Half a unit from 10 units away with a 60° view shows some 55 pixels high on a 1280-pixel-high
    // screen, 47 on a 1080-pixel-high one and 31 on a 720-pixel-high one.
    struct Case {
        const char* name;
        int width, height;
        float share, pixels;
        float expectedPixels;  // 0: the text's own size
    };
    const Case cases[] = {
        {"no least height", 720, 1280, 0, 0, 0},
        {"a least height it already has", 720, 1280, 0.05f, 40, 0},
        {"a share of the shorter side, portrait", 720, 1280, 0.1f, 0, 72},
        {"a share of the shorter side, landscape", 1280, 720, 0.1f, 0, 72},
        {"pixels", 1280, 720, 0, 40, 40},
        {"the larger of the two", 1920, 1080, 0.02f, 60, 60},
        {"the larger of the two, the other way", 1920, 1080, 0.06f, 60, 64.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(c.width, c.height);
        text->MinScreenShare = c.share;
        text->MinScreenPixels = c.pixels;
        const float size = text->DrawnSize(*camera);
        if (c.expectedPixels == 0) {
            EXPECT_FLOAT_EQ(size, text->Size);
        } else {
            EXPECT_GT(size, text->Size);
            EXPECT_NEAR(Pixels(size), c.expectedPixels, 0.01f);
        }
    }
}

TEST_F(WorldTextTest, ATextBehindTheCameraKeepsItsOwnSize) {
    text->MinScreenPixels = 100;
    text->GetTransform().SetPosition({0, 0, -20});
    EXPECT_FLOAT_EQ(text->DrawnSize(*camera), text->Size);
}

}  // namespace
}  // namespace platform
