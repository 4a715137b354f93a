// The video panel module headless, on a fixed clock of 60 frames a second: what a showing does (the
// clip plays, the second child shows, the bar fills over the delay, then the OK button shows and
// pulses), a delay of 0 or below, a second showing, and a panel missing its parts.

#include <string>

#include "TutorialFixture.h"
#include "platform/data/AssetRef.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenImage.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Vec3;

/// A switched-off panel "VideoPanel" with a looping video player and `fields`: its first child is a
/// title, its second "Content" (switched off) holds the video's raw image, the bar (filled, at 0.3) and
/// the OK button (switched off, at scale 2). Without the player, or without the second child.
json VideoPanelObject(json fields, bool withPlayer = true, bool withContent = true) {
    json panel = {{"type", "TutorialModule_VideoPanel"},
                  {"buttonActivationDelay", 1},
                  {"videoSize", {90, 160}},
                  {"videoImage", {{"ref", "video"}, {"component", "RawImage"}}},
                  {"timeBar", {{"ref", "bar"}, {"component", "ScreenImage"}}},
                  {"okButton", {{"ref", "ok"}}}};
    panel.update(fields);
    json components = json::array();
    if (withPlayer) components.push_back({{"type", "VideoPlayer"}, {"Loop", true}});
    components.push_back(panel);
    const json parts = {
        {{"id", "video"}, {"name", "Video"}, {"components", {{{"type", "RawImage"}}}}},
        {{"id", "bar"},
         {"name", "Bar"},
         {"components", {{{"type", "ScreenImage"}, {"Type", "Filled"}, {"FillAmount", 0.3}}}}},
        {{"id", "ok"},
         {"name", "OkButton"},
         {"active", false},
         {"transform", {{"scale", {2, 2, 2}}}},
         {"components", {{{"type", "Button"}}}}}};
    json title = {{"name", "Title"}, {"components", {{{"type", "ScreenText"}, {"Text", "Watch"}}}}};
    json children = json::array();
    if (withContent) {
        children = {title, {{"name", "Content"}, {"active", false}, {"children", parts}}};
    } else {
        // Without a second child the parts sit under the first.
        title["children"] = parts;
        children = {title};
    }
    return {{"id", "panel"},
            {"name", "VideoPanel"},
            {"active", false},
            {"components", components},
            {"children", children}};
}

class VideoPanelTest : public TutorialTest {
protected:
    explicit VideoPanelTest(double secondsPerFrame = 1.0 / 60) : TutorialTest(secondsPerFrame) {}

    void StartWith(json panel) {
        ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {std::move(panel)})));
        Panel().videoClip = platform::AssetRef<platform::VideoClip>(
            "Videos/Demo", platform::VideoClip::Open(std::string(JELLY_ASSETS_DIR) + "/Videos/Demo.webm"));
    }
    TutorialModule_VideoPanel& Panel() { return *Named("VideoPanel").Find<TutorialModule_VideoPanel>(); }
    platform::VideoPlayer& Player() { return *Named("VideoPanel").Find<platform::VideoPlayer>(); }
    float Fill() { return Named("Bar").Find<platform::ScreenImage>()->FillAmount; }
    bool OkShown() { return Named("OkButton").IsActiveSelf(); }
    /// The tutorial log's error lines (a manager without tutorials also says that all are completed).
    std::vector<TutorialLine> Errors() const {
        std::vector<TutorialLine> errors;
        for (const TutorialLine& line : TutorialLog()) {
            if (line.colour == kError) errors.push_back(line);
        }
        return errors;
    }
    float OkScale() { return Named("OkButton").GetTransform().GetLocalScale().x; }

    /// Switches the panel on and runs frames until its OK button shows; the fills the bar had at the
    /// switch-on and after each frame until then.
    std::vector<float> ShowUntilReady(int limit = 200) {
        std::vector<float> fills;
        Named("VideoPanel").SetActive(true);
        fills.push_back(Fill());
        for (int frame = 0; frame < limit && !OkShown(); ++frame) {
            engine.RunFrame();
            fills.push_back(Fill());
        }
        return fills;
    }
};

// A showing: the second child shows at once, the OK button waits for the bar, which fills by one
// frame's share of the delay per frame from its first step (taken at the switch-on) to full, the last
// step at or a little over 1. Then the button shows and pulses towards three quarters of its size,
// while the clip plays in the player (headless: into no render target).
TEST_F(VideoPanelTest, FillsTheBarOverTheDelayThenShowsAndPulsesTheButton) {
    StartWith(VideoPanelObject(json::object()));
    const std::vector<float> fills = ShowUntilReady();
    EXPECT_TRUE(Named("Content").IsActiveSelf());
    ASSERT_TRUE(OkShown());
    EXPECT_TRUE(Named("Title").IsActiveSelf());
    // Sixty steps of 1/60 s, the sixtieth full: the delay lasts the frames a wait of it would.
    ASSERT_EQ(fills.size(), 61u);
    for (size_t i = 0; i + 1 < fills.size(); ++i)
        EXPECT_NEAR(fills[i], float(i + 1) / 60, 1e-4f) << "step " << i + 1;
    EXPECT_GE(fills[59], 1.0f);
    EXPECT_NEAR(fills.back(), 1.0f, 1e-4f);

    // Its first pulse step comes at once: 2 → 2 + (1.5 - 2) × (1/60 × 0.5 × 0.01).
    EXPECT_NEAR(OkScale(), 2 - 0.5f * (0.005f / 60), 1e-5f);
    RunUntil(engine.GetTime().Time() + 0.5);
    EXPECT_LT(OkScale(), 2 * 0.99f) << "pulsing: shrinking in its first phase";
    EXPECT_GT(OkScale(), 2 * 0.75f);
    EXPECT_EQ(Named("OkButton").GetTransform().GetLocalScale(), Vec3(OkScale())) << "evenly";

    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(Player().GetClip().Get(), Panel().videoClip.Get());
    EXPECT_EQ(Player().GetShownFrame(), int64_t(Player().GetTime() * 25));
    EXPECT_GT(Player().GetShownFrame(), 30);
    EXPECT_EQ(Panel().GetRenderTarget(), nullptr) << "headless";
    EXPECT_EQ(Named("Video").Find<platform::RawImage>()->Texture, nullptr);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

// The bar is full, and the button shows, after as many frames as a wait of the delay lasts on each
// clock: one frame's share of the delay a step, the first at the switch-on, the last full.
struct FillCase {
    const char* name;
    double secondsPerFrame;
    float delay;
    int steps;
};
class VideoPanelFill : public VideoPanelTest, public ::testing::WithParamInterface<FillCase> {
protected:
    VideoPanelFill() : VideoPanelTest(GetParam().secondsPerFrame) {}
};

TEST_P(VideoPanelFill, TakesTheWholeFramesOfTheDelay) {
    const FillCase& c = GetParam();
    StartWith(VideoPanelObject({{"buttonActivationDelay", c.delay}}));
    const std::vector<float> fills = ShowUntilReady();
    ASSERT_TRUE(OkShown());
    // One fill a step, and the frame after the last step, when the button shows.
    ASSERT_EQ(fills.size(), size_t(c.steps) + 1);
    EXPECT_LT(fills[size_t(c.steps) - 2], 1.0f);
    EXPECT_GE(fills[size_t(c.steps) - 1], 1.0f);
    EXPECT_NEAR(fills[size_t(c.steps) - 1], 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(VideoPanel, VideoPanelFill,
                         ::testing::Values(FillCase{"OneSecondAt50", 0.02, 1, 50},
                                           FillCase{"HalfASecondAt50", 0.02, 0.5f, 25},
                                           FillCase{"OneSecondAt60", 1.0 / 60, 1, 60},
                                           FillCase{"TwoSecondsAt60", 1.0 / 60, 2, 120}),
                         CaseName<FillCase>);

// With a delay of 0 or below the OK button shows at the switch-on and the bar is left as it was.
TEST_F(VideoPanelTest, ADelayOfZeroOrBelowShowsTheButtonAtOnceAndLeavesTheBar) {
    for (const float delay : {0.0f, -2.0f}) {
        SCOPED_TRACE(delay);
        engine.GetScene().DestroyAll();
        StartWith(VideoPanelObject({{"buttonActivationDelay", delay}}));
        Named("VideoPanel").SetActive(true);
        EXPECT_TRUE(OkShown());
        EXPECT_TRUE(Named("Content").IsActiveSelf());
        engine.RunFrame();
        EXPECT_FLOAT_EQ(Fill(), 0.3f);
        EXPECT_TRUE(Player().IsPlaying());
    }
}

// Shown a second time, the panel starts the clip again, the bar refills from its first step, and the OK
// button, hidden again, waits for it; its pulse starts from its first size, not from the size the first
// showing's pulse left it at.
TEST_F(VideoPanelTest, ASecondShowingRefillsTheBarAndHidesTheButtonUntilItIsFull) {
    StartWith(VideoPanelObject(json::object()));
    const std::vector<float> first = ShowUntilReady();
    RunUntil(engine.GetTime().Time() + 0.7);
    const float shrunk = OkScale();
    EXPECT_LT(shrunk, 2 * 0.99f);
    Named("VideoPanel").SetActive(false);
    EXPECT_FALSE(Player().IsPlaying());
    engine.RunFrame();

    Named("VideoPanel").SetActive(true);
    EXPECT_FALSE(OkShown()) << "hidden again while the bar fills";
    EXPECT_NEAR(Fill(), 1.0f / 60, 1e-4f) << "the first step, not where the first showing ended";
    Named("VideoPanel").SetActive(false);
    const std::vector<float> second = ShowUntilReady();
    EXPECT_EQ(second, first);
    EXPECT_NEAR(OkScale(), 2 - 0.5f * (0.005f / 60), 1e-5f) << "back to its first size, one pulse step in";
    engine.RunFrame();
    EXPECT_LT(OkScale(), 2);
    EXPECT_GT(OkScale(), shrunk) << "pulsing from the first size again";
    EXPECT_EQ(Player().GetShownFrame(), int64_t(Player().GetTime() * 25));
    EXPECT_LT(Player().GetTime(), 1.1) << "the clip started over";
}

// A panel without a video player or without a second child says so once, in the tutorial log, and
// still counts down to its OK button.
TEST_F(VideoPanelTest, APanelMissingItsPartsSaysSoOnce) {
    const struct {
        const char* what;
        bool player, content;
        const char* message;
    } rows[] = {
        {"no player", false, true, "VideoPanel: the video panel has no video player on its object"},
        {"no second child", true, false, "VideoPanel: the video panel has no second child to show"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        engine.GetScene().DestroyAll();
        log.Clear();
        StartWith(VideoPanelObject({{"buttonActivationDelay", 0.1}}, row.player, row.content));
        for (int showing = 0; showing < 2; ++showing) {
            Named("VideoPanel").SetActive(true);
            for (int i = 0; i < 10; ++i) engine.RunFrame();
            Named("VideoPanel").SetActive(false);
        }
        EXPECT_THAT(Errors(), ::testing::ElementsAre(TutorialLine{kError, row.message, "VideoPanel"}));
        EXPECT_TRUE(OkShown());
    }
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
