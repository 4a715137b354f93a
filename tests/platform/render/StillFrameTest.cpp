// A still screen is not drawn again: with still frames skipped, the renderer draws only when something
// shows differently from the frame it drew last, whether that was marked (a move) or is only a plain
// setting (a tint, a text, a material's colour), and the picture it leaves is the one drawn last. Without
// a display the tests are skipped.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "HiddenGlWindow.h"
#include "platform/EngineComponents.h"
#include "platform/core/Redraw.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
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
        test::HiddenGlWindow* w = test::TheHiddenGlWindow(kStillWidth, kStillHeight);
        if (!w->problem.empty()) GTEST_SKIP() << "skipped: " << w->problem;
        ASSERT_EQ(SDL_GL_MakeCurrent(w->window, w->context), 0) << SDL_GetError();
        RegisterEngineComponents();
        Screen::SetSize(kStillWidth, kStillHeight);
        auto made = GlRenderer::Create();
        ASSERT_TRUE(made) << made.error();
        renderer = &engine.AddSystem(std::move(*made));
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
    const std::vector<uint8_t> drawn = Picture();
    engine.RunFrame();
    EXPECT_FALSE(renderer->DrewThisFrame()) << "nothing changed";
    EXPECT_EQ(Picture(), drawn) << "the picture drawn last is still there";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a move",
         [&] {
             ball->GetTransform().SetPosition({0.5f, 0, 0});
         }},
        {"an object switched off", [&] { ball->SetActive(false); }},
        {"an object switched on", [&] { ball->SetActive(true); }},
        {"a material's colour",
         [&] {
             material->mainColor = {0, 0, 1, 1};
         }},
        {"a picture's tint",
         [&] {
             image->Tint = {0, 1, 0, 1};
         }},
        {"a tint's opacity alone", [&] { image->Tint.a = 0.5f; }},
        {"a text", [&] { text->Text = "8"; }},
        {"a text's colour",
         [&] {
             text->TextColor = {0, 0, 0, 1};
         }},
        {"a rectangle's place",
         [&] {
             rect->AnchoredPosition = {0, 40};
         }},
        {"the camera's background",
         [&] {
             camera->BackgroundTop = {0, 0, 0, 1};
         }},
        {"the screen's size", [&] { Screen::SetSize(kStillWidth, kStillHeight - 20); }},
        {"a mark from elsewhere (input, a video frame)", [] { Redraw::Mark(); }},
    };
    for (const Case& c : cases) {
        c.change();
        engine.RunFrame();
        EXPECT_TRUE(renderer->DrewThisFrame()) << c.what << " is drawn";
        engine.RunFrame();
        EXPECT_FALSE(renderer->DrewThisFrame()) << "after " << c.what << ", the next still frame is not";
    }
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
