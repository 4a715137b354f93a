// Which button a pointer lands on, and presses through the interface's input service: down and up over
// the same button clicks it once; anything else clicks nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiLayout.h"

namespace platform {
namespace {

class ButtonAtTest : public test::UiSceneTest {
protected:
    Button& MakeButton(const std::string& name, SceneObject& parent, Vec2 size, Vec2 offset = {0, 0}) {
        return *Picture(name, parent, {0.5f, 0.5f}, size, offset).AddComponent<Button>();
    }
    Button* At(Vec2 p) { return ButtonAt(engine.GetScene(), screen, p); }
};

TEST_F(ButtonAtTest, TheTopmostThingUnderThePointerDecidesAndOnlyLiveInteractableButtonsCount) {
    // Screen centre is (360, 640). Back spans 200 x 200; Front overlaps its right half.
    Button& back = MakeButton("Back", *canvasObject, {200, 200});
    Button& front = MakeButton("Front", *canvasObject, {100, 100}, {100, 0});
    // A label-like child picture of Back (drawn after Back) still belongs to Back.
    Picture("Icon", back.GetObject(), {0.5f, 0.5f}, {20, 20}, {-60, 0});

    EXPECT_EQ(At({300, 640}), &back);
    EXPECT_EQ(At({300 - 60 + 40, 640}), &back);
    EXPECT_EQ(At({440, 640}), &front);  // both there: Front is drawn later
    EXPECT_EQ(At({360, 900}), nullptr);

    front.Interactable = false;  // a button that takes no presses still covers the one below
    EXPECT_EQ(At({440, 640}), nullptr);
    front.GetObject().SetActive(false);
    EXPECT_EQ(At({440, 640}), &back);
    back.SetEnabled(false);
    EXPECT_EQ(At({300, 640}), nullptr);
    back.SetEnabled(true);

    // A plain picture drawn over a button shields it (a modal panel).
    SceneObject& cover = Picture("Cover", *canvasObject, {0.5f, 0.5f}, {50, 50}, {-60, 0});
    EXPECT_EQ(At({300, 640}), nullptr);
    EXPECT_EQ(At({420, 700}), &back);
    // Unless it takes no presses (a hint pointing at the button): the press goes through to it.
    cover.Find<ScreenImage>()->TakesPresses = false;
    EXPECT_EQ(At({300, 640}), &back);
    cover.Find<ScreenImage>()->TakesPresses = true;

    // Presses follow what is drawn: a button scaled to half its size about its middle, or moved.
    back.GetObject().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(At({420, 700}), nullptr);
    EXPECT_EQ(At({400, 680}), &back);  // Front is off; Back now spans 310..410 x 590..690
    back.GetObject().GetTransform().SetLocalPosition({0, 300, 0});
    EXPECT_EQ(At({360, 940}), &back);
    EXPECT_EQ(At({360, 640}), nullptr);
}

TEST_F(ButtonAtTest, MasksClipWherePressesLand) {
    SceneObject& window = Picture("Window", *canvasObject, {0.5f, 0.5f}, {100, 100});
    window.AddComponent<Mask>();
    Button& wide = MakeButton("Wide", window, {400, 40});
    EXPECT_EQ(At({360, 640}), &wide);
    EXPECT_EQ(At({520, 640}), nullptr);  // on the button, outside the window
    window.Find<Mask>()->Inverted = true;
    EXPECT_NE(At({360, 640}), &wide);
    EXPECT_EQ(At({520, 640}), &wide);
}

class UiInputTest : public ButtonAtTest {
protected:
    UiInputTest() {
        Screen::SetSize(720, 1280);
        Button& b = MakeButton("Play", *canvasObject, {200, 100});
        button = &b;
        b.OnClick.AddListener([this] { ++clicks; });
        engine.RunFrame();
    }
    int Clicks() const { return clicks; }

    UiInput& ui = engine.AddSystem(std::make_unique<UiInput>());
    Input& input = engine.AddSystem(std::make_unique<Input>());
    ScriptedInput& scripted = input.SetSource(std::make_unique<ScriptedInput>());
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UiInputTest, DownAndUpOverTheSameButtonClicksOnceAndReleasingElsewhereDoesNot) {
    scripted.Queue({.pressed = true, .position = Vec2(360, 640)});
    scripted.Queue({.position = Vec2(400, 660)});  // moving within the button
    engine.RunFrames(2);
    EXPECT_TRUE(ui.PointerOverInterface());
    EXPECT_EQ(ui.GetPressedButton(), button);
    EXPECT_EQ(Clicks(), 0);
    scripted.Queue({.pressed = false});
    engine.RunFrames(3);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FALSE(ui.PointerOverInterface());

    // Down on the button, up off it: nothing.
    scripted.Queue({.pressed = true, .position = Vec2(360, 640)});
    scripted.Queue({.position = Vec2(360, 100)});
    scripted.Queue({.pressed = false});
    engine.RunFrames(3);
    EXPECT_EQ(Clicks(), 1);

    // Down off it, up on it: nothing, and the interface was never under the pointer.
    scripted.Queue({.pressed = true, .position = Vec2(360, 100)});
    engine.RunFrame();
    EXPECT_FALSE(ui.PointerOverInterface());
    scripted.Queue({.position = Vec2(360, 640)});
    scripted.Queue({.pressed = false});
    engine.RunFrames(2);
    EXPECT_EQ(Clicks(), 1);

    // The button switched off while held: the release clicks nothing.
    scripted.Queue({.pressed = true, .position = Vec2(360, 640)});
    engine.RunFrame();
    button->GetObject().SetActive(false);
    scripted.Queue({.pressed = false});
    engine.RunFrame();
    button->GetObject().SetActive(true);
    EXPECT_EQ(Clicks(), 0 + 1);
}

// What the pointer went down on is kept while it is held, whether a button or a picture over one, and the
// button a release presses is told in that frame only.
TEST_F(UiInputTest, ThePieceUnderThePressAndTheButtonItsReleasePressesAreTold) {
    SceneObject& label = Picture("Label", button->GetObject(), {0.5f, 0.5f}, {40, 40}, {60, 0});
    SceneObject& cover = Picture("Cover", *canvasObject, {0.5f, 0.5f}, {40, 40}, {-60, 0});
    const struct {
        Vec2 point;
        const SceneObject* piece;
        Button* pressed;
    } cases[] = {{{360, 640}, &button->GetObject(), button},
                 {{420, 640}, &label, button},
                 {{300, 640}, &cover, nullptr},
                 {{360, 100}, nullptr, nullptr}};
    for (const auto& c : cases) {
        const std::string where = std::to_string(c.point.x) + ", " + std::to_string(c.point.y);
        scripted.Queue({.pressed = true, .position = c.point});
        engine.RunFrame();
        EXPECT_EQ(ui.GetPressedPiece(), c.piece) << where;
        EXPECT_EQ(ui.GetPressedButton(), c.pressed) << where;
        EXPECT_EQ(ui.GetClickedButton(), nullptr) << where;
        scripted.Queue({.pressed = false});
        engine.RunFrame();
        EXPECT_EQ(ui.GetPressedPiece(), nullptr) << where;
        EXPECT_EQ(ui.GetClickedButton(), c.pressed) << where;
        engine.RunFrame();
        EXPECT_EQ(ui.GetClickedButton(), nullptr) << where << ": told in the release's frame only";
    }
    EXPECT_EQ(Clicks(), 2);
}

}  // namespace
}  // namespace platform
