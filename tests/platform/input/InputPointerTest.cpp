// Presses and releases of the pointer on 3D colliders: the press goes to the object under the pointer,
// seen from the main camera, and the release to the object that had the press.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace platform {
namespace {

std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

class PressListener : public Component {
public:
    void OnPointerPress() override { Heard().push_back(GetObject().GetName() + ":press"); }
    void OnPointerRelease() override { Heard().push_back(GetObject().GetName() + ":release"); }
};

class InputPointerTest : public ::testing::Test {
protected:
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

    SceneObject& Ball(const std::string& name, Vec3 position) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<SphereCollider>()->Radius = 1;
        o.AddComponent<PressListener>();
        return o;
    }
    Vec2 PixelOf(Vec3 world) const {
        Vec3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken = std::move(Heard());
        Heard().clear();
        return taken;
    }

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

TEST_F(InputPointerTest, APressOverNothingOrWithoutACameraReachesNoOne) {
    Ball("Ball", {0, 0, 0});
    scripted.Queue({.pressed = true, .position = PixelOf({0, 8, 0})});
    scripted.Queue({.pressed = false, .position = PixelOf({0, 0, 0})});
    engine.RunFrames(2);
    EXPECT_TRUE(Take().empty());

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
    engine.RunFrame();
    Ball("Ball", {0, 0, 0});  // a new ball in the same place did not get the press
    scripted.Release();
    engine.RunFrames(2);
    EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace platform
