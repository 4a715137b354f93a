// Presses and releases of the pointer on 3D and 2D colliders: the press goes to the object under the
// pointer, seen from the main camera, and the release to the object that had the press.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace platform {
namespace {

// Shared by all listeners, which are created by AddComponent and given no place to report to. It
// lives as long as the program, so the fixture empties it before and after each test.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Records the object's name with the event, so a test can tell both who was told and in what
// order.
class PressListener : public Component {
public:
    void OnPointerPress() override { Heard().push_back(GetObject().GetName() + ":press"); }
    void OnPointerRelease() override { Heard().push_back(GetObject().GetName() + ":release"); }
};

class InputPointerTest : public ::testing::Test {
protected:
    // The engine, input and script members are already built when this body runs. The eye stands
    // at z = -10 and the objects at larger z, so a smaller z is nearer to it.
    InputPointerTest() {
        Heard().clear();
        Screen::SetSize(720, 1280);
        engine.AddSystem(std::make_unique<PhysicsWorld3D>());
        SceneObject& eye = engine.CreateObject("Eye");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = eye.AddComponent<Camera>();
    }
    ~InputPointerTest() override { Heard().clear(); }

    // The listener sits on the same object as the collider, which is the object the press is
    // delivered to.
    SceneObject& Ball(const std::string& name, Vec3 position) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<SphereCollider>()->Radius = 1;
        o.AddComponent<PressListener>();
        return o;
    }
    // Lets tests aim at a world point rather than a pixel, so they hold for either kind of camera.
    // The depth is dropped, so points along one line of sight give the same pixel.
    Vec2 PixelOf(Vec3 world) const {
        Vec3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    std::vector<std::string> Take() {
        // A moved-from vector has no guaranteed contents, so the list is cleared explicitly. Each
        // call thus returns only what was heard since the last one.
        std::vector<std::string> taken = std::move(Heard());
        Heard().clear();
        return taken;
    }

    // The order of these members matters: input is made from engine and scripted from input, and
    // the log capture, declared first, is destroyed last.
    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    Input& input = engine.AddSystem(std::make_unique<Input>());
    ScriptedInput& scripted = input.SetSource(std::make_unique<ScriptedInput>());
    Camera* camera = nullptr;
};

TEST_F(InputPointerTest, ThePressGoesToTheBallUnderThePointerAndTheReleaseToTheSameBall) {
    SceneObject& left = Ball("Left", {-3, 0, 0});
    Ball("Right", {3, 2, 0});
    Ball("Behind", {-3, 0, 5});  // hidden by Left

    scripted.Queue({.pressed = true, .position = PixelOf({-3, 0, 0})});
    // Leaves pressed out, which keeps the pointer down: this frame is a drag and not a release.
    scripted.Queue({.position = PixelOf({3, 2, 0})});
    scripted.Queue({.pressed = false});
    engine.RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{"Left:press"});
    EXPECT_EQ(input.GetPressedObject(), &left);
    engine.RunFrame();  // dragging over Right tells it nothing
    EXPECT_TRUE(Take().empty());
    engine.RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{"Left:release"});
    EXPECT_EQ(input.GetPressedObject(), nullptr);

    scripted.Queue({.pressed = true, .position = PixelOf({3, 2, 0})});
    scripted.Queue({.pressed = false});
    engine.RunFrames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Right:press", "Right:release"}));
}

// A release alone must not reach the ball: the first press passes 8 units above a ball of radius
// 1, and the release then happens right over it.
TEST_F(InputPointerTest, APressOverNothingOrWithoutACameraReachesNoOne) {
    Ball("Ball", {0, 0, 0});
    scripted.Queue({.pressed = true, .position = PixelOf({0, 8, 0})});
    scripted.Queue({.pressed = false, .position = PixelOf({0, 0, 0})});
    engine.RunFrames(2);
    EXPECT_TRUE(Take().empty());

    // The press now aims at the centre of the ball, so the missing camera is the only reason it
    // reaches no one.
    camera->SetEnabled(false);
    scripted.Queue({.pressed = true, .position = PixelOf({0, 0, 0})});
    scripted.Queue({.pressed = false});
    engine.RunFrames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputPointerTest, AReleaseAfterThePressedBallWasDestroyedGoesNowhere) {
    SceneObject& ball = Ball("Ball", {0, 0, 0});
    scripted.Queue({.pressed = true, .position = PixelOf({0, 0, 0})});
    engine.RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{"Ball:press"});
    engine.Destroy(ball);
    // Runs a frame between the destruction and the new ball, while the pointer is still held down.
    // The reference to the old ball must not be used from here on.
    engine.RunFrame();
    Ball("Ball", {0, 0, 0});  // a new ball in the same place did not get the press
    scripted.Release();
    engine.RunFrames(2);
    EXPECT_TRUE(Take().empty());
}

/// The pointer's ray meets a 2D box in the plane of the box's object, seen through an orthographic or a
/// perspective main camera, and the nearer of a 2D box and a 3D collider takes the press.
class InputPointer2DTest : public InputPointerTest, public ::testing::WithParamInterface<bool> {
protected:
    // The base constructor has already set camera. GetParam chooses the projection, so each test
    // runs once with either kind.
    InputPointer2DTest() {
        engine.AddSystem(std::make_unique<PhysicsWorld2D>());
        camera->Orthographic = GetParam();
        camera->OrthographicSize = 8;
    }
    SceneObject& Tile(const std::string& name, Vec3 position) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(position);
        BoxCollider2D& box = *o.AddComponent<BoxCollider2D>();
        box.Size = {2, 2};
        // Size is set before ApplySettings, and later changes to Size or IsTrigger in these tests
        // are followed by the same call.
        box.ApplySettings();
        o.AddComponent<PressListener>();
        return o;
    }
    // Two entries and two frames, so that both the press and the release have been delivered when
    // it returns.
    void Tap(Vec3 world) {
        scripted.Queue({.pressed = true, .position = PixelOf(world)});
        scripted.Queue({.pressed = false});
        engine.RunFrames(2);
    }
};

TEST_P(InputPointer2DTest, APressFindsTheBoxInThePlaneOfItsObject) {
    Tile("Near", {-3, 0, 1});
    SceneObject& far = Tile("Far", {3, 2, 6});
    Tap({-3.5f, 0.5f, 1});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Near:press", "Near:release"}));
    Tap({3.5f, 2.5f, 6});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Far:press", "Far:release"}));
    Tap({0, 0, 1});  // between the boxes
    EXPECT_TRUE(Take().empty());
    // A box switched off is not in the world; a trigger is passed through.
    far.Find<BoxCollider2D>()->SetEnabled(false);
    // The same box took a press just before, so switching off its collider is what makes this tap
    // miss.
    Tap({3, 2, 6});
    EXPECT_TRUE(Take().empty());
    SceneObject& trigger = Tile("Trigger", {3, -3, 1});
    trigger.Find<BoxCollider2D>()->IsTrigger = true;
    trigger.Find<BoxCollider2D>()->ApplySettings();
    Tap({3, -3, 1});
    EXPECT_TRUE(Take().empty());
}

// The two kinds of collider live in separate physics worlds, so their hits have to be compared by
// distance. Each half puts a different kind in front: first the box at z = 2 before the ball at 5,
// then the ball at 0 before the box at 4.
TEST_P(InputPointer2DTest, TheNearerOfA2DBoxAnd3DColliderTakesThePress) {
    Tile("Card", {0, 0, 2});
    Ball("Ball", {0, 0, 5});  // behind the card
    Tap({0, 0, 2});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Card:press", "Card:release"}));
    Ball("Front", {4, 0, 0});
    BoxCollider2D& back = *Tile("Back", {4, 0, 4}).Find<BoxCollider2D>();
    // The box must be wide enough to lie behind the ball in perspective too. A ray from (0, 0,
    // -10) through (4, 0, 0) reaches the plane z = 4 at x = 4 * 14 / 10 = 5.6, outside a box 2
    // wide around x = 4 but inside one 6 wide.
    back.Size = {6, 6};
    back.ApplySettings();
    Tap({4, 0, 0});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Front:press", "Front:release"}));
}

INSTANTIATE_TEST_SUITE_P(Cameras, InputPointer2DTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Orthographic" : "Perspective";
                         });

}  // namespace
}  // namespace platform
