// The pop-up module on a fixed clock of 60 frames a second: its entrances and exits with their
// figures, the events of its states, closing early or twice, and a pop-up set up without a panel.

#include <string>

#include "TutorialFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/modules/TutorialModule_PopUp.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Vec3;

class PopUpTest : public TutorialTest {
protected:
    explicit PopUpTest(double secondsPerFrame = 1.0 / 60) : TutorialTest(secondsPerFrame) {}

    /// A switched-off pop-up "PopUp" (id "popup") with `fields`, noting "opened", "closed" and "next";
    /// its panel holds a half-transparent backdrop, a message, a button "Next" bound to CloseMe with
    /// its caption, and a switched-off "Hidden" child with a raw image.
    static json PopUpObject(json fields) {
        json popUp = {{"type", "TutorialModule_PopUp"},      {"OnPopUpOpened", {Note("opened")}},
                      {"OnPopUpClosed", {Note("closed")}},   {"OnNextButtonClicked", {Note("next")}},
                      {"contentText", {{"ref", "message"}}}, {"buttonText", {{"ref", "caption"}}}};
        popUp.update(fields);
        json next = {{"name", "Next"},
                     {"id", "next"},
                     {"components",
                      {{{"type", "Button"},
                        {"OnClick",
                         {{{"target", {{"ref", "popup"}, {"component", "TutorialModule_PopUp"}}},
                           {"operation", "CloseMe"}}}}}}},
                     {"children",
                      {{{"id", "caption"},
                        {"name", "Caption"},
                        {"components", {{{"type", "ScreenText"}, {"Text", "OK"}}}}}}}};
        json panel = {{"name", "Panel"},
                      {"components", {{{"type", "ScreenImage"}, {"Color", {0.2, 0.4, 0.6, 0.5}}}}},
                      {"children",
                       {{{"id", "message"},
                         {"name", "Message"},
                         {"components", {{{"type", "ScreenText"}, {"Color", {1, 1, 1, 0.8}}}}}},
                        next,
                        {{"name", "Hidden"},
                         {"active", false},
                         {"components", {{{"type", "RawImage"}, {"Color", {1, 1, 1, 0.3}}}}}}}}};
        return {{"id", "popup"},
                {"name", "PopUp"},
                {"active", false},
                {"components", {popUp}},
                {"children", {panel}}};
    }
    void StartWith(json fields) {
        ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {PopUpObject(fields)})));
    }

    TutorialModule_PopUp& PopUp() { return *Named("PopUp").Find<TutorialModule_PopUp>(); }
    platform::Transform& Panel() { return Named("Panel").GetTransform(); }
    float PanelAlpha() { return Named("Panel").Find<platform::ScreenImage>()->Tint.a; }
    /// Runs frames until `note` is written; the number of frames run, or -1 after `limit` frames.
    int FramesUntil(const std::string& note, int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine.RunFrame();
            if (std::find(Notes().begin(), Notes().end(), note) != Notes().end()) return frame;
        }
        return -1;
    }
};

// Each entrance shows the panel and ends with OnPopUpOpened. With the default speed, counting the
// frame of the switch-on as frame 0: the scale ends in frame 63 (its 64th step) at about 0.973, not
// snapped to 1; the slide in frame 108 (109 steps) within 0.05 of its place; the fade after one
// second, every visual under active objects at alpha 1 with its colour kept. At speed 0 nothing moves
// and the entrance never ends; with None the panel is shown and nothing is raised.
struct EntranceCase {
    const char* name;
    const char* type;
    float speed;
    int openedFrame;  ///< -1: never
};
class Entrance : public PopUpTest, public ::testing::WithParamInterface<EntranceCase> {};

TEST_P(Entrance, ShowsThePanelAndEndsAsItsFiguresSay) {
    const EntranceCase& c = GetParam();
    StartWith({{"PopUpType", c.type}, {"speed", c.speed}});
    Named("PopUp").SetActive(true);
    EXPECT_FALSE(Named("Panel").IsActiveSelf()) << "hidden until the start delay is over";
    EXPECT_EQ(FramesUntil("opened", 300), c.openedFrame);
    EXPECT_TRUE(Named("Panel").IsActiveInHierarchy());
    EXPECT_TRUE(Named("PopUp").IsActiveSelf());

    const std::string type = c.type;
    if (type == "Scale" && c.speed > 0) {
        EXPECT_NEAR(Panel().GetLocalScale().x, 0.9726f, 0.0005f);
        EXPECT_EQ(Panel().GetLocalScale(), Vec3(Panel().GetLocalScale().x));
    } else if (type == "Scale") {
        EXPECT_EQ(Panel().GetLocalScale(), Vec3(0));
    } else if ((type == "SlideToBottom" || type == "SlideToTop") && c.speed == 0) {
        EXPECT_FLOAT_EQ(glm::length(Panel().GetLocalPosition()), 1920);
    } else if (type == "SlideToBottom" || type == "SlideToTop") {
        EXPECT_LT(glm::length(Panel().GetLocalPosition()), 0.05f);
        EXPECT_GT(glm::length(Panel().GetLocalPosition()), 0.04f) << "not snapped into place";
    } else if (type == "Fade" && c.speed > 0) {
        const platform::Color backdrop = Named("Panel").Find<platform::ScreenImage>()->Tint;
        EXPECT_NEAR(backdrop.a, 1, 1e-4f) << "the half-transparent backdrop ends opaque";
        EXPECT_FLOAT_EQ(backdrop.b, 0.6f);
        EXPECT_NEAR(Named("Message").Find<platform::ScreenText>()->TextColor.a, 1, 1e-4f);
        EXPECT_NEAR(Named("Caption").Find<platform::ScreenText>()->TextColor.a, 1, 1e-4f);
        EXPECT_FLOAT_EQ(Named("Hidden").Find<platform::RawImage>()->Tint.a, 0.3f)
            << "switched off: left alone";
    } else if (type == "Fade") {
        EXPECT_EQ(PanelAlpha(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(PopUp, Entrance,
                         ::testing::Values(EntranceCase{"Scale", "Scale", 1, 63},
                                           EntranceCase{"Fade", "Fade", 1, 60},
                                           EntranceCase{"SlideToBottom", "SlideToBottom", 1, 108},
                                           EntranceCase{"SlideToTop", "SlideToTop", 1, 108},
                                           EntranceCase{"None", "None", 1, -1},
                                           EntranceCase{"ScaleAtSpeed0", "Scale", 0, -1},
                                           EntranceCase{"FadeAtSpeed0", "Fade", 0, -1},
                                           EntranceCase{"SlideAtSpeed0", "SlideToTop", 0, -1}),
                         [](const ::testing::TestParamInfo<EntranceCase>& info) { return info.param.name; });

// The fade lasts 1 / speed seconds of whole frames on every clock, as a wait of that length would:
// fifty frames of 0.02 s make its second, and at speed 2 half as many.
struct FadeCase {
    const char* name;
    double secondsPerFrame;
    float speed;
    int openedFrame;
};
class FadeLength : public PopUpTest, public ::testing::WithParamInterface<FadeCase> {
protected:
    FadeLength() : PopUpTest(GetParam().secondsPerFrame) {}
};

TEST_P(FadeLength, EndsInTheFrameItsTimeIsUp) {
    const FadeCase& c = GetParam();
    StartWith({{"PopUpType", "Fade"}, {"speed", c.speed}});
    Named("PopUp").SetActive(true);
    EXPECT_EQ(FramesUntil("opened", 300), c.openedFrame);
    EXPECT_NEAR(PanelAlpha(), 1, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(PopUp, FadeLength,
                         ::testing::Values(FadeCase{"OneSecondAt50", 0.02, 1, 50},
                                           FadeCase{"HalfASecondAt50", 0.02, 2, 25},
                                           FadeCase{"OneSecondAt60", 1.0 / 60, 1, 60},
                                           FadeCase{"HalfASecondAt60", 1.0 / 60, 2, 30}),
                         CaseName<FadeCase>);

// The button's click (bound to CloseMe in scene data) raises OnNextButtonClicked at once and plays
// the reverse of the entrance: the slides come from 1920 units above (SlideToBottom) or below
// (SlideToTop) and leave the other way; at the end OnPopUpClosed is raised and the module is off.
// With None the click switches the module off at once and raises neither opened nor closed.
struct ExitCase {
    const char* name;
    const char* type;
    float entranceHeight;  ///< the panel's height after the first frame of the entrance
    float exitHeight;      ///< and at the end of the exit
    float exitScale;
    float exitAlpha;
};
class Exit : public PopUpTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(Exit, PlaysTheReverseAndSwitchesTheModuleOff) {
    const ExitCase& c = GetParam();
    const bool none = std::string(c.type) == "None";
    StartWith({{"PopUpType", c.type}});
    Named("PopUp").SetActive(true);
    engine.RunFrame();
    EXPECT_NEAR(Panel().GetLocalPosition().y, c.entranceHeight, 20);
    RunUntil(3);
    ASSERT_TRUE(platform::Button::FindLive(engine.GetScene(), "Next")->Press());
    EXPECT_THAT(Notes(), ::testing::ElementsAreArray(none ? std::vector<std::string>{"next"}
                                                          : std::vector<std::string>{"opened", "next"}));
    EXPECT_EQ(Named("PopUp").IsActiveSelf(), !none);
    const int closedAfter = FramesUntil("closed", 300);
    EXPECT_EQ(closedAfter > 0, !none);
    EXPECT_FALSE(Named("PopUp").IsActiveSelf());
    EXPECT_NEAR(Panel().GetLocalPosition().y, c.exitHeight, 0.05f);
    EXPECT_NEAR(Panel().GetLocalScale().x, c.exitScale, 0.03f);
    EXPECT_NEAR(PanelAlpha(), c.exitAlpha, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(PopUp, Exit,
                         ::testing::Values(ExitCase{"Scale", "Scale", 0, 0, 0, 0.5f},
                                           ExitCase{"Fade", "Fade", 0, 0, 1, 0},
                                           ExitCase{"SlideToBottom", "SlideToBottom", 1920, 1920, 1, 0.5f},
                                           ExitCase{"SlideToTop", "SlideToTop", -1920, -1920, 1, 0.5f},
                                           ExitCase{"None", "None", 0, 0, 1, 0.5f}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// CloseMe during the start delay: the panel is never shown, OnNextButtonClicked comes at once, the
// exit runs on the hidden panel and ends with OnPopUpClosed and the module off; never opened.
TEST_F(PopUpTest, ClosingDuringTheStartDelayNeverShowsThePanel) {
    StartWith({{"PopUpType", "Scale"}, {"startDelay", 1}});
    Named("PopUp").SetActive(true);
    RunUntil(0.5);
    PopUp().CloseMe();
    EXPECT_THAT(Notes(), ::testing::ElementsAre("next"));
    for (int frame = 0; frame < 120; ++frame) {
        engine.RunFrame();
        ASSERT_FALSE(Named("Panel").IsActiveSelf()) << "frame " << frame;
    }
    EXPECT_THAT(Notes(), ::testing::ElementsAre("next", "closed"));
    EXPECT_FALSE(Named("PopUp").IsActiveSelf());
}

// A start delay as long as a float allows (3.4e38 s, past the end of the game's clock) waits for ever:
// the panel is never shown and the pop-up never opens.
TEST_F(PopUpTest, AStartDelayPastTheClocksEndNeverShowsThePanel) {
    StartWith({{"PopUpType", "Scale"}, {"startDelay", 3.4e38}});
    Named("PopUp").SetActive(true);
    for (int frame = 0; frame < 120; ++frame) {
        engine.RunFrame();
        ASSERT_FALSE(Named("Panel").IsActiveSelf()) << "frame " << frame;
    }
    EXPECT_THAT(Notes(), ::testing::IsEmpty());
}

// A second press restarts the exit from its start (scale 1) and raises OnNextButtonClicked again; the
// exit then ends once.
TEST_F(PopUpTest, PressingTwiceRestartsTheExit) {
    StartWith({{"PopUpType", "Scale"}});
    Named("PopUp").SetActive(true);
    RunUntil(2);
    PopUp().CloseMe();
    for (int frame = 0; frame < 30; ++frame) engine.RunFrame();
    ASSERT_LT(Panel().GetLocalScale().x, 0.5f);
    PopUp().CloseMe();
    EXPECT_GT(Panel().GetLocalScale().x, 0.99f);
    FramesUntil("closed");
    for (int frame = 0; frame < 120; ++frame) engine.RunFrame();
    EXPECT_THAT(Notes(), ::testing::ElementsAre("opened", "next", "next", "closed"));
}

// Switched on again after closing, the pop-up replays its entrance from the start: hidden, then
// growing from 0, and opened a second time.
TEST_F(PopUpTest, ShowingAgainReplaysTheEntrance) {
    StartWith({{"PopUpType", "Scale"}, {"startDelay", 0.5}});
    Named("PopUp").SetActive(true);
    RunUntil(2);
    PopUp().CloseMe();
    FramesUntil("closed");
    Named("PopUp").SetActive(true);
    EXPECT_FALSE(Named("Panel").IsActiveSelf());
    RunUntil(engine.GetTime().Time() + 0.51);
    EXPECT_TRUE(Named("Panel").IsActiveSelf());
    EXPECT_LT(Panel().GetLocalScale().x, 0.1f);
    RunUntil(engine.GetTime().Time() + 2);
    EXPECT_THAT(Notes(), ::testing::ElementsAre("opened", "next", "closed", "opened"));
}

// The configured message and caption show in their text components from the set-up (for a pop-up
// that starts switched off, its first switch-on); an empty one leaves the component's own text.
TEST_F(PopUpTest, ConfiguredTextsShowFromTheSetUp) {
    StartWith({{"content", "Drag the jelly"}});
    Named("PopUp").SetActive(true);
    EXPECT_EQ(Named("Message").Find<platform::ScreenText>()->GetText(), "Drag the jelly");
    EXPECT_EQ(Named("Caption").Find<platform::ScreenText>()->GetText(), "OK");
}

// In a tutorial: the stage shows the pop-up and ends on a click of its button; the click also closes
// the pop-up. A pop-up without a child is reported once, however often it is shown, and its tutorial
// goes on.
TEST_F(PopUpTest, AStageEndsOnThePopUpsButton) {
    json stage = StageObject("S1", {{"StageEndTrigger", "ButtonClick"},
                                    {"EndButtonTarget", {{"ref", "next"}}},
                                    {"MyModules", {{{"ref", "popup"}}}}});
    ASSERT_NO_FATAL_FAILURE(Start(
        SceneWith(json::object(), {TutorialObject("T", {stage})}, {PopUpObject({{"PopUpType", "Fade"}})})));
    RunUntil(2);
    ASSERT_TRUE(platform::Button::FindLive(engine.GetScene(), "Next")->Press());
    RunUntil(4);
    EXPECT_THAT(Notes(), ::testing::IsSupersetOf({"opened", "next", "S1 end", "T completed"}));
    EXPECT_FALSE(Named("PopUp").IsActiveSelf());
}

TEST_F(PopUpTest, APopUpWithoutAChildIsReportedOnce) {
    json bare = {{"id", "popup"},
                 {"name", "Bare"},
                 {"active", false},
                 {"components", {{{"type", "TutorialModule_PopUp"}, {"PopUpType", "Scale"}}}}};
    json first = StageObject(
        "S1", {{"StageEndTrigger", "AutomaticRun"}, {"endDelay", 0.5}, {"MyModules", {{{"ref", "popup"}}}}});
    json second = StageObject(
        "S2", {{"StageEndTrigger", "AutomaticRun"}, {"endDelay", 0.5}, {"MyModules", {{{"ref", "popup"}}}}});
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), {TutorialObject("T", {first, second})}, {bare})));
    RunUntil(3);
    std::vector<TutorialLine> errors;
    for (const TutorialLine& line : TutorialLog())
        if (line.colour == kError) errors.push_back(line);
    EXPECT_THAT(errors, ::testing::ElementsAre(TutorialLine{
                            kError, "Bare: the pop-up has no child to show as its panel", "Bare"}));
    EXPECT_THAT(Notes(), ::testing::Contains("T completed"));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
