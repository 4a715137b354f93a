// How big a world text is drawn: its own size, or larger where that would show below its least height
// on the screen.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLines.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldText.h"
#include "platform/ui/DrawnTexts.h"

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

// A world text too long to draw is laid out cut to the limit, with one warning naming its object.
TEST_F(WorldTextTest, ATextTooLongToDrawIsDrawnCutWithOneWarning) {
    if (Font::Default() == nullptr) GTEST_SKIP() << "skipped: the interface's font is not installed";
    text->SetText(std::string(2'000'000, 'W'));
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<DrawnText> drawn = DrawnTextsOf(engine.GetScene(), Screen::Size());
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].glyphs.size(), kMaxDrawnTextBytes);
    }
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Lines()[0].context, "Label");
    EXPECT_TRUE(log.Contains("WorldText.Text is 2000000 bytes long"));
    // Short again, it is drawn whole and says nothing more; too long again, it says so again.
    text->SetText("WW");
    EXPECT_EQ(DrawnTextsOf(engine.GetScene(), Screen::Size()).at(0).glyphs.size(), 2u);
    text->SetText(std::string(kMaxDrawnTextBytes + 1, 'W'));
    DrawnTextsOf(engine.GetScene(), Screen::Size());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace platform
