// Buttons pressed by name as a person would press them: through the pointer, at the middle of the button
// once it stands still on the screen, so that whatever is drawn over it takes the press instead, which
// the run then says.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform/ui/UiTestScene.h"
#include "common/ScriptedPresses.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UiInput.h"

namespace apps {
namespace {

using platform::Vec2;

class ScriptedPressesTest : public platform::test::UiSceneTest {
protected:
    ScriptedPressesTest() {
        platform::Screen::SetSize(720, 1280);
        play = &MakeButton("Play", {200, 100});
    }
    ~ScriptedPressesTest() override {
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }

    /// A button in the middle of the screen (`offset` from it) that counts its clicks in `clicks[name]`.
    platform::Button& MakeButton(const std::string& name, Vec2 size, Vec2 offset = {0, 0}) {
        platform::SceneObject& object = Picture(name, *canvasObject, {0.5f, 0.5f}, size, offset);
        auto* button = object.AddComponent<platform::Button>();
        button->OnClick.AddListener([this, name] { clicks.push_back(name); });
        return *button;
    }
    void PressInTurn(std::vector<std::string> names) {
        engine.AddSystem(std::make_unique<ScriptedPresses>(engine, std::move(names)));
    }
    /// The press lines of the log, in order.
    std::vector<std::string> PressLines() const {
        std::vector<std::string> lines;
        for (const platform::LogLine& line : log.Lines())
            if (line.text.starts_with("press ")) lines.push_back(line.text);
        return lines;
    }

    platform::UiInput& ui = engine.AddSystem(std::make_unique<platform::UiInput>());
    platform::Input& input = engine.AddSystem(std::make_unique<platform::Input>());
    platform::ScriptedInput& hand = input.SetSource(std::make_unique<platform::ScriptedInput>());
    platform::Button* play = nullptr;
    std::vector<std::string> clicks;
};

// When the press lands: once the button has been drawn four frames running within a pixel of the same
// place, the pointer goes down at its middle the next frame and comes up there the frame after, which
// clicks it. A panel sliding in is waited for; a slow drift counts as standing still.
struct TimingCase {
    const char* name;
    /// Where the button stands (its offset from the middle of the screen) before frame `frame`.
    std::function<Vec2(int frame)> place;
    /// The frame whose release clicks it.
    int clickFrame;
};

void PrintTo(const TimingCase& c, std::ostream* out) {
    *out << c.name;
}

class ScriptedPressTimingTest : public ScriptedPressesTest,
                                public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ScriptedPressTimingTest, TheButtonIsPressedThroughThePointerOnceItStandsStill) {
    const TimingCase& c = GetParam();
    PressInTurn({"Play"});
    auto* rect = play->GetObject().Find<platform::RectTransform>();
    for (int frame = 1; frame <= c.clickFrame; ++frame) {
        rect->AnchoredPosition = c.place(frame);
        engine.RunFrame();
        if (frame == c.clickFrame - 1) {
            // The pointer went down on the button, at its middle, as the interface sees it.
            EXPECT_EQ(ui.GetPressedButton(), play);
            EXPECT_NEAR(input.PointerPosition().x, 360 + rect->AnchoredPosition.x, 1);
            EXPECT_NEAR(input.PointerPosition().y, 640 + rect->AnchoredPosition.y, 1);
            EXPECT_EQ(PressLines(), std::vector<std::string>{"press Play"});
        }
        if (frame < c.clickFrame) {
            EXPECT_TRUE(clicks.empty()) << "frame " << frame;
        }
    }
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_FALSE(input.PointerHeld());
    engine.RunFrames(10);
    EXPECT_EQ(clicks.size(), 1u) << "pressed once";
}

INSTANTIATE_TEST_SUITE_P(
    Motions, ScriptedPressTimingTest,
    ::testing::Values(TimingCase{"StandingStill", [](int) { return Vec2(0, 0); }, 6},
                      // 30 pixels a frame down to its place, reached in frame 8.
                      TimingCase{"SlidingIn",
                                 [](int f) { return Vec2(0, 30.0f * float(std::max(8 - f, 0))); }, 13},
                      // A fifth of a pixel a frame, for ever.
                      TimingCase{"Drifting", [](int f) { return Vec2(0.2f * float(f), 0); }, 6}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// A press that something else takes is said on the log, naming the button and what took it (or that
// nothing did), does not press the button, and is spent: the next name is pressed after it.
class ScriptedPressTakenTest;

struct TakenCase {
    const char* name;
    /// Puts something over "Play" in the scene.
    std::function<void(ScriptedPressTakenTest&)> cover;
    std::string line;
    /// The clicks of the press: none, or the button drawn over "Play".
    std::vector<std::string> clicks;
};

void PrintTo(const TakenCase& c, std::ostream* out) {
    *out << c.name;
}

class ScriptedPressTakenTest : public ScriptedPressesTest, public ::testing::WithParamInterface<TakenCase> {
public:
    using ScriptedPressesTest::canvasObject;
    using ScriptedPressesTest::MakeButton;
    using ScriptedPressesTest::Picture;
    using ScriptedPressesTest::Piece;
    using ScriptedPressesTest::play;
};

TEST_P(ScriptedPressTakenTest, WhatTookThePressIsSaidAndTheNextNameIsPressed) {
    const TakenCase& c = GetParam();
    MakeButton("Next", {200, 100}, {0, -400});
    c.cover(*this);
    PressInTurn({"Play", "Next"});
    engine.RunFrames(20);
    std::vector<std::string> expected = c.clicks;
    expected.push_back("Next");
    EXPECT_EQ(clicks, expected);
    EXPECT_EQ(PressLines(), (std::vector<std::string>{c.line, "press Next"}));
}

INSTANTIATE_TEST_SUITE_P(
    Covers, ScriptedPressTakenTest,
    ::testing::Values(
        TakenCase{"APicture",
                  [](ScriptedPressTakenTest& t) {
                      t.Picture("Panel", *t.canvasObject, {0.5f, 0.5f}, {50, 50});
                  },
                  "press Play: not pressed: \"Panel\" took the press at (360, 640)",
                  {}},
        // A person pressing there presses the button on top.
        TakenCase{"AnotherButton",
                  [](ScriptedPressTakenTest& t) {
                      t.MakeButton("Other", {50, 50});
                  },
                  "press Play: not pressed: the button \"Other\" took the press at (360, 640)",
                  {"Other"}},
        TakenCase{
            "ALabelOfAnotherButton",
            [](ScriptedPressTakenTest& t) {
                platform::Button& other = t.MakeButton("Other", {50, 50}, {0, 100});
                t.Picture("Other Label", other.GetObject(), {0.5f, 0.5f}, {50, 50}, {0, -100});
            },
            "press Play: not pressed: \"Other Label\" of the button \"Other\" took the press at (360, 640)",
            {"Other"}},
        // Shown only through a window that leaves out its middle: the press there goes nowhere.
        TakenCase{
            "NothingThroughAMask",
            [](ScriptedPressTakenTest& t) {
                platform::SceneObject& window = t.Piece("Window", *t.canvasObject, {0.5f, 0.5f}, {40, 40});
                window.AddComponent<platform::Mask>()->Inverted = true;
                t.play->GetObject().GetTransform().SetParent(&window.GetTransform(), false);
            },
            "press Play: not pressed: nothing took the press at (360, 640)",
            {}}),
    [](const ::testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

// The button moved off between the pointer going down on it and coming up: not pressed, and said.
TEST_F(ScriptedPressesTest, AButtonThatMovesOffWhileHeldIsNotPressed) {
    PressInTurn({"Play"});
    while (PressLines().empty() && engine.GetTime().FrameCount() < 20) engine.RunFrame();
    ASSERT_EQ(ui.GetPressedButton(), play);
    play->GetObject().Find<platform::RectTransform>()->AnchoredPosition = {0, 300};
    engine.RunFrames(5);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(PressLines(),
              (std::vector<std::string>{"press Play",
                                        "press Play: not pressed: the pointer came up at (360, 640) off the "
                                        "button, which had moved or gone"}));
}

// The pointer is also the source's (a person's hand, a plan): a press waits until that pointer is up,
// and between the presses the source's pointer goes through as it is.
TEST_F(ScriptedPressesTest, APressWaitsForThePointerToBeLetGo) {
    hand.Queue({.pressed = true, .position = Vec2(100, 100)});
    engine.RunFrame();
    PressInTurn({"Play"});
    engine.RunFrames(15);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), Vec2(100, 100));

    hand.Release();
    engine.RunFrame();
    EXPECT_TRUE(input.PointerWentUp());
    engine.RunFrames(2);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    hand.Press({200, 300});
    engine.RunFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), Vec2(200, 300));
}

}  // namespace
}  // namespace apps
