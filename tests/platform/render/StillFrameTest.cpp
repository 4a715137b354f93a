// A still screen is not drawn again: with still frames skipped, the renderer draws only when something
// shows differently from the frame it drew last, whether that was marked in the engine's note (a move) or
// is only a plain setting (a tint, a text, a material's colour), and the picture it leaves is the one
// drawn last. The settings' fingerprint is not taken for a marked frame, so the first still frame after
// one is drawn as well. Without a display the tests are skipped.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "HiddenGlWindow.h"
#include "platform/EngineComponents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"

namespace platform {
namespace {

constexpr int kStillWidth = 180;
constexpr int kStillHeight = 320;

class StillFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<GlRenderer> made;
        ASSERT_NO_FATAL_FAILURE(test::StartHiddenRenderer(kStillWidth, kStillHeight, made));
        if (IsSkipped()) return;
        RegisterEngineComponents();
        renderer = &engine.AddSystem(std::move(made));
        renderer->SetSkipsStillFrames(true);

        SceneObject& eye = engine.CreateObject("Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = eye.AddComponent<Camera>();
        material = std::make_shared<Material>();
        material->mainColor = {1, 0, 0, 1};
        ball = &engine.CreateObject("Ball");
        ball->GetTransform().SetLocalScale(Vec3(3));
        ball->AddComponent<MeshRenderer>()->SetMaterial(AssetRef<Material>("red", material));

        SceneObject& canvasObject = engine.CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>()->ReferenceResolution = {float(kStillWidth), float(kStillHeight)};
        SceneObject& panel = engine.CreateObject("Panel", &canvasObject.GetTransform());
        rect = panel.AddComponent<RectTransform>();
        rect->SizeDelta = {20, 20};
        rect->AnchoredPosition = {0, 60};
        image = panel.AddComponent<ScreenImage>();
        image->Tint = {1, 1, 0, 1};
        text = panel.AddComponent<ScreenText>();
        text->Text = "7";
    }
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    /// Runs frames until one is left undrawn (at most a few); how many were drawn before it.
    int FramesDrawnUntilStill() {
        int drawn = 0;
        for (engine.RunFrame(); renderer->DrewThisFrame() && drawn < 4; engine.RunFrame()) ++drawn;
        return drawn;
    }
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(renderer->ReadPixels(rgba, width, height));
        return rgba;
    }

    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    GlRenderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Material> material;
    SceneObject* ball = nullptr;
    RectTransform* rect = nullptr;
    ScreenImage* image = nullptr;
    ScreenText* text = nullptr;
};

TEST_F(StillFrameTest, AStillFrameIsLeftAsDrawnAndAnyChangeThatShowsIsDrawn) {
    engine.RunFrame();
    ASSERT_TRUE(renderer->DrewThisFrame()) << "the first frame is drawn";
    engine.RunFrame();
    ASSERT_TRUE(renderer->DrewThisFrame()) << "the first frame was marked: its settings are not known";
    const std::vector<uint8_t> drawn = Picture();
    engine.RunFrame();
    EXPECT_FALSE(renderer->DrewThisFrame()) << "nothing changed";
    EXPECT_EQ(Picture(), drawn) << "the picture drawn last is still there";

    // A marked change is drawn, and so is the still frame after it, which takes the fingerprint; a
    // change of plain settings alone is drawn once.
    struct Case {
        const char* what;
        std::function<void()> change;
        int drawn;
    };
    const std::vector<Case> cases = {
        {"a move",
         [&] {
             ball->GetTransform().SetPosition({0.5f, 0, 0});
         },
         2},
        {"an object switched off", [&] { ball->SetActive(false); }, 2},
        {"an object switched on", [&] { ball->SetActive(true); }, 2},
        {"a material's colour",
         [&] {
             material->mainColor = {0, 0, 1, 1};
         },
         1},
        {"a picture's tint",
         [&] {
             image->Tint = {0, 1, 0, 1};
         },
         1},
        {"a tint's opacity alone", [&] { image->Tint.a = 0.5f; }, 1},
        {"a text", [&] { text->Text = "8"; }, 1},
        {"a text's colour",
         [&] {
             text->TextColor = {0, 0, 0, 1};
         },
         1},
        {"a rectangle's place",
         [&] {
             rect->AnchoredPosition = {0, 40};
         },
         1},
        {"the camera's background",
         [&] {
             camera->BackgroundTop = {0, 0, 0, 1};
         },
         1},
        {"the screen's size", [&] { Screen::SetSize(kStillWidth, kStillHeight - 20); }, 1},
        {"a mark from elsewhere (input, a video frame)", [&] { engine.GetRedraw().Mark(); }, 2},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(FramesDrawnUntilStill(), c.drawn) << c.what;
        engine.RunFrame();
        EXPECT_FALSE(renderer->DrewThisFrame()) << "after " << c.what << ", still frames stay undrawn";
    }
}

// The fingerprint of the frame drawn before a marked one says nothing of the screen after it: a setting
// put back to what it was then, in the first still frame, is drawn.
TEST_F(StillFrameTest, ASettingPutBackAfterAMarkedFrameIsDrawn) {
    ASSERT_EQ(FramesDrawnUntilStill(), 2);
    image->Tint = {0, 1, 0, 1};
    ball->GetTransform().SetPosition({0.5f, 0, 0});
    engine.RunFrame();
    ASSERT_TRUE(renderer->DrewThisFrame()) << "the move";
    image->Tint = {1, 1, 0, 1};  // as when the fingerprint was last taken
    engine.RunFrame();
    EXPECT_TRUE(renderer->DrewThisFrame()) << "the tint put back";
    const std::vector<uint8_t> shown = Picture();
    renderer->DrawFrame(engine);
    EXPECT_EQ(Picture(), shown) << "what is on show is what the scene draws now";
    EXPECT_EQ(FramesDrawnUntilStill(), 1)
        << "after a frame drawn outright, one still frame takes the fingerprint";
}

// Debugging lines belong to no engine; the frames that gain them and the frame that loses them are drawn.
TEST_F(StillFrameTest, DebuggingLinesAreDrawnAndTakenAwayAgain) {
    if (!DebugLines::IsCollecting()) GTEST_SKIP() << "skipped: lines are collected in development builds";
    ASSERT_EQ(FramesDrawnUntilStill(), 2);
    const std::vector<uint8_t> without = Picture();
    DebugLines::Draw({-2, -2, 0}, {2, 2, 0}, {0, 0, 0, 1});
    engine.RunFrame();
    ASSERT_TRUE(renderer->DrewThisFrame()) << "the line";
    EXPECT_NE(Picture(), without);
    engine.RunFrame();
    EXPECT_TRUE(renderer->DrewThisFrame()) << "the line gone";
    EXPECT_EQ(Picture(), without);
    engine.RunFrame();
    EXPECT_FALSE(renderer->DrewThisFrame()) << "then still frames are left undrawn";
}

// Another engine's marks are not this one's: a renderer left undrawn stays so while another engine in
// the process changes its own scene.
TEST_F(StillFrameTest, AnotherEnginesChangesDrawNothingHere) {
    ASSERT_EQ(FramesDrawnUntilStill(), 2);
    Engine other{test::FixedStepOptions()};
    SceneObject& elsewhere = other.CreateObject("Elsewhere");
    elsewhere.GetTransform().SetPosition({3, 0, 0});
    other.RunFrame();
    elsewhere.SetActive(false);
    other.RunFrame();
    engine.RunFrame();
    EXPECT_FALSE(renderer->DrewThisFrame());
    EXPECT_TRUE(other.GetRedraw().IsMarked()) << "the other engine's own note";
}

TEST_F(StillFrameTest, WithoutSkippingAndWhenAskedOutrightEveryFrameIsDrawn) {
    renderer->SetSkipsStillFrames(false);
    for (int frame = 0; frame < 3; ++frame) {
        engine.RunFrame();
        EXPECT_TRUE(renderer->DrewThisFrame()) << frame;
    }
    const std::vector<uint8_t> drawn = Picture();
    renderer->SetSkipsStillFrames(true);
    engine.RunFrames(2);
    ASSERT_FALSE(renderer->DrewThisFrame());
    renderer->DrawFrame(engine);
    EXPECT_TRUE(renderer->DrewThisFrame()) << "a screenshot's frame is always drawn";
    EXPECT_EQ(Picture(), drawn) << "and is the same picture";
}

}  // namespace
}  // namespace platform
