// The video panel in a hidden window with the OpenGL renderer: each showing plays the clip into a render
// target of its own, of the panel's size, that its raw image shows; the target of the showing before is
// let go. Skipped without a display.

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/ui/RawImage.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"
#include "platform/window/Window.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

class VideoPanelWindowTest : public TutorialTest {
protected:
    explicit VideoPanelWindowTest(double secondsPerFrame = 0.02) : TutorialTest(secondsPerFrame) {}

    void SetUp() override {
        // As in the other window tests, the display and its GL library stay loaded until the program
        // ends, so that the leak check at exit can still name the drivers' blocks (tests/lsan.supp).
        static const bool kDisplayKept = platform::Window::HasDisplay() &&
                                         SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
                                         SDL_GL_LoadLibrary(nullptr) == 0;
        (void)kDisplayKept;
        auto opened = platform::Window::Open(
            {.width = 180, .height = 320, .title = "Video panel test", .hidden = true});
        if (!opened) GTEST_SKIP() << "no window: " << opened.error();
        auto made = platform::GlRenderer::Create();
        ASSERT_TRUE(made) << made.error();
        engine.AddSystem(std::move(*made));
        engine.AddSystem(std::move(*opened));

        const json video = {{"id", "video"}, {"name", "Video"}, {"components", {{{"type", "RawImage"}}}}};
        const json content = {{"name", "Content"}, {"active", false}, {"children", {video}}};
        const json module = {{"type", "TutorialModule_VideoPanel"},
                             {"buttonActivationDelay", 0.5},
                             {"videoSize", {90, 160}},
                             {"videoDepth", 0},
                             {"videoImage", {{"ref", "video"}, {"component", "RawImage"}}}};
        const json player = {{"type", "VideoPlayer"}};
        const json panel = {{"id", "panel"},
                            {"name", "VideoPanel"},
                            {"active", false},
                            {"components", {player, module}},
                            {"children", {{{"name", "Title"}}, content}}};
        ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {panel})));
        Panel().videoClip = platform::AssetRef<platform::VideoClip>(
            "Videos/Demo", platform::VideoClip::Open(std::string(JELLY_ASSETS_DIR) + "/Videos/Demo.webm"));
    }
    void TearDown() override {
        engine.GetScene().DestroyAll();  // the render targets go while the context is there
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }

    TutorialModule_VideoPanel& Panel() { return *Named("VideoPanel").Find<TutorialModule_VideoPanel>(); }
    /// The colour at the middle of the render target.
    std::array<int, 3> TargetMiddle() {
        std::vector<uint8_t> rgba;
        platform::RenderTarget* target = Panel().GetRenderTarget();
        if (target == nullptr || !target->ReadPixels(rgba)) return {-1, -1, -1};
        const uint8_t* p = rgba.data() + (size_t(target->Height() / 2) * size_t(target->Width()) + 45) * 4;
        return {p[0], p[1], p[2]};
    }
};

MATCHER_P(NearColour, want, "") {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(arg[i] - want[i]) > 14) return false;
    }
    return true;
}

TEST_F(VideoPanelWindowTest, EachShowingPlaysIntoATargetOfItsOwnAndLetsTheLastOneGo) {
    Named("VideoPanel").SetActive(true);
    platform::RenderTarget* first = Panel().GetRenderTarget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 90);
    EXPECT_EQ(first->Height(), 160);
    EXPECT_EQ(Named("Video").Find<platform::RawImage>()->Texture, first);
    auto& player = *Named("VideoPanel").Find<platform::VideoPlayer>();
    EXPECT_EQ(player.GetOutput(), first);

    RunUntil(engine.GetTime().Time() + 0.5);
    EXPECT_THAT(TargetMiddle(), NearColour(std::array<int, 3>{220, 40, 40})) << "the clip's first second";
    RunUntil(engine.GetTime().Time() + 1.0);
    EXPECT_THAT(TargetMiddle(), NearColour(std::array<int, 3>{40, 180, 70})) << "its second";
    EXPECT_GE(player.GetUploads(), 2);
    const GLuint firstTexture = first->TextureId();
    ASSERT_EQ(glIsTexture(firstTexture), GL_TRUE);

    Named("VideoPanel").SetActive(false);
    Named("VideoPanel").SetActive(true);
    platform::RenderTarget* second = Panel().GetRenderTarget();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->TextureId(), firstTexture);
    EXPECT_EQ(glIsTexture(firstTexture), GL_FALSE) << "the first showing's target is gone";
    EXPECT_EQ(Named("Video").Find<platform::RawImage>()->Texture, second);
    EXPECT_EQ(player.GetOutput(), second);
    engine.RunFrame();
    EXPECT_THAT(TargetMiddle(), NearColour(std::array<int, 3>{220, 40, 40})) << "the clip from its start";
    EXPECT_THAT(Messages(), ::testing::Not(::testing::Contains(::testing::HasSubstr("render target"))));
}

// The frame due is taken in the every-frame phase and drawn into the target in the drawing phase, by the
// renderer: the every-frame call alone leaves the target as it was.
TEST_F(VideoPanelWindowTest, TheFrameDueIsDrawnIntoTheTargetWhenTheFrameIsDrawn) {
    Named("VideoPanel").SetActive(true);
    auto& player = *Named("VideoPanel").Find<platform::VideoPlayer>();
    ASSERT_TRUE(player.IsPlaying());
    player.OnEveryFrame();
    EXPECT_EQ(player.GetShownFrame(), 0);
    EXPECT_EQ(player.GetUploads(), 0);
    EXPECT_THAT(TargetMiddle(), NearColour(std::array<int, 3>{0, 0, 0})) << "cleared, nothing drawn yet";

    engine.GetSystem<platform::GlRenderer>()->PrepareDrawables(engine.GetScene());
    EXPECT_EQ(player.GetUploads(), 1);
    EXPECT_THAT(TargetMiddle(), NearColour(std::array<int, 3>{220, 40, 40}));
    engine.GetSystem<platform::GlRenderer>()->PrepareDrawables(engine.GetScene());
    EXPECT_EQ(player.GetUploads(), 1) << "a frame is drawn into the target once";
}

// Frames of 0.05 s against the clip's 0.04 s: the frame that ends the clip brings its last picture, new
// then, which is drawn into the target although the decoding thread goes at the end.
class VideoPanelCoarseWindowTest : public VideoPanelWindowTest {
protected:
    VideoPanelCoarseWindowTest() : VideoPanelWindowTest(0.05) {}
};

TEST_F(VideoPanelCoarseWindowTest, EveryFrameShownIsDrawnIntoTheTargetTheLastOneToo) {
    Named("VideoPanel").SetActive(true);
    auto& player = *Named("VideoPanel").Find<platform::VideoPlayer>();
    ASSERT_FALSE(player.Loop);
    int64_t shown = -1, changes = 0;
    for (int frame = 0; frame < 200 && player.IsPlaying(); ++frame) {
        engine.RunFrame();
        if (player.GetShownFrame() != shown) ++changes;
        shown = player.GetShownFrame();
    }
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetClipEnds(), 1);
    EXPECT_EQ(shown, 99) << "the clip's last frame (four seconds of 25)";
    EXPECT_EQ(player.GetUploads(), changes) << "each frame shown drawn once, the last one too";
    EXPECT_EQ(player.HeldBytes(), 0u) << "the thread and its pictures are gone";
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
