// The pop-up as the player sees it: a sliding panel that comes in from below the screen, stays, and
// leaves when its button is clicked, all in the pixels the renderer draws.

#include <algorithm>

#include "ModuleWindowFixture.h"
#include "tutorial/modules/TutorialModule_PopUp.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

bool IsGreen(Pixel p) {
    return p.g > 160 && p.r < 80 && p.b < 80;
}

class PopUpWindowTest : public ModuleWindowTest {};

TEST_F(PopUpWindowTest, ThePanelSlidesInStaysAndLeavesWhenItsButtonIsClicked) {
    // On the 720 × 1280 interface drawn at half size: a red 400 × 300 panel in the middle (screen
    // 80..280 × 245..395) with a green 200 × 80 button in its lower part (screen 130..230 × 265..305).
    const json button = {
        {"name", "Next"},
        {"components",
         {{{"type", "RectTransform"}, {"SizeDelta", {200, 80}}, {"AnchoredPosition", {0, -80}}},
          {{"type", "ScreenImage"}, {"Color", {0, 0.8, 0, 1}}},
          {{"type", "Button"},
           {"OnClick",
            {{{"target", {{"ref", "popup"}, {"component", "TutorialModule_PopUp"}}},
              {"operation", "CloseMe"}}}}}}}};
    const json panel = {{"name", "Panel"},
                        {"components",
                         {{{"type", "RectTransform"}, {"SizeDelta", {400, 300}}},
                          {{"type", "ScreenImage"}, {"Color", {0.9, 0.1, 0.1, 1}}}}},
                        {"children", {button}}};
    const json popUp = {{"id", "popup"},
                        {"name", "PopUp"},
                        {"active", false},
                        {"components",
                         {{{"type", "RectTransform"}, {"AnchorMin", {0, 0}}, {"AnchorMax", {1, 1}}},
                          {{"type", "TutorialModule_PopUp"},
                           {"PopUpType", "SlideToTop"},
                           {"OnPopUpClosed", {Note("closed")}}}}},
                        {"children", {panel}}};
    const json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {popUp}}};
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {canvas})));

    Named("PopUp").SetActive(true);
    engine.RunFrames(2);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(IsBackground(180, 320)) << At(180, 320) << "the panel starts below the screen";

    engine.RunFrames(30);  // part of the way up: the panel is on the screen, below its place
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(IsBackground(180, 320)) << At(180, 320) << "not yet in the middle";
    int lowestRed = -1;
    for (int y = 0; y < kHeight && lowestRed < 0; ++y)
        if (IsRed(At(180, y)) || IsGreen(At(180, y))) lowestRed = y;
    EXPECT_EQ(lowestRed, 0) << "the panel is coming up from the bottom edge";

    engine.RunFrames(120);  // in place
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(IsRed(At(180, 360))) << At(180, 360);
    EXPECT_TRUE(IsRed(At(90, 390))) << At(90, 390);
    EXPECT_TRUE(IsGreen(At(180, 285))) << At(180, 285);
    EXPECT_TRUE(IsBackground(60, 320)) << At(60, 320) << "left of the panel";

    ClickAt({180, 285});
    EXPECT_TRUE(Named("PopUp").IsActiveSelf()) << "leaving, not gone";
    engine.RunFrames(150);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_THAT(Notes(), ::testing::Contains("closed"));
    EXPECT_FALSE(Named("PopUp").IsActiveSelf());
    for (const int y : {285, 320, 390}) EXPECT_TRUE(IsBackground(180, y)) << At(180, y) << " at y " << y;
}

TEST_F(PopUpWindowTest, ALongMessageWrapsAndStaysInsideItsPanel) {
    // On the 720 × 1280 interface drawn at half size: a white 560 × 360 panel in the middle (screen
    // 40..320 × 230..410), its message in dark blue in a 520 × 300 rectangle inside it.
    const json message = {{"id", "message"},
                          {"name", "Message"},
                          {"components",
                           {{{"type", "RectTransform"}, {"SizeDelta", {520, 300}}},
                            {{"type", "ScreenText"}, {"FontSize", 40}, {"Color", {0.05, 0.1, 0.7, 1}}}}}};
    const json panel = {{"name", "Panel"},
                        {"components",
                         {{{"type", "RectTransform"}, {"SizeDelta", {560, 360}}},
                          {{"type", "ScreenImage"}, {"Color", {1, 1, 1, 1}}}}},
                        {"children", {message}}};
    const json popUp = {
        {"name", "PopUp"},
        {"active", false},
        {"components",
         {{{"type", "RectTransform"}, {"AnchorMin", {0, 0}}, {"AnchorMax", {1, 1}}},
          {{"type", "TutorialModule_PopUp"},
           {"PopUpType", "None"},
           {"content",
            "Welcome! Drag each jelly into the pipe of its own colour. Fill every pipe to win the level."},
           {"contentText", {{"ref", "message"}, {"component", "ScreenText"}}}}}},
        {"children", {panel}}};
    const json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {popUp}}};
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {canvas})));
    Named("PopUp").SetActive(true);
    engine.RunFrames(2);
    ASSERT_NO_FATAL_FAILURE(Draw());

    const auto isInk = [](Pixel p) { return p.b > 110 && p.r < 120 && p.g < 130 && p.b > p.r + 60; };
    int inside = 0, outside = 0, lowest = kHeight, highest = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!isInk(At(x, y))) continue;
            if (x >= 40 && x < 320 && y >= 230 && y < 410) {
                ++inside;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            } else {
                ++outside;
            }
        }
    }
    EXPECT_EQ(outside, 0) << "no letter off the panel";
    EXPECT_GT(inside, 1500) << "the whole message is drawn";
    // A line is 20 pixels here; the message takes at least three.
    EXPECT_GT(highest - lowest, 50) << "on several lines, from " << lowest << " to " << highest;
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
