/*
 * Steers the character from two raw input axes, once a frame. OnSetUp only reports unset
 * references; OnEveryFrame tests each one again before use, so a player without a controller still
 * turns and still fires its trigger.
 */
#include "tutorial/samples/Player.h"

#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

void Player::Describe(platform::ClassBuilder<Player>& c) {
    c.Field("CharacterMover", &Player::CharacterMover)
        .Field("MyTutorialEventTrigger", &Player::MyTutorialEventTrigger);
    c.Operation("ResetRotation", &Player::ResetRotation);
}

void Player::ResetRotation() {
    // The quaternion takes w first, so this is the identity rotation.
    GetTransform().SetRotation(platform::Quat(1, 0, 0, 0));
}

void Player::OnSetUp() {
    // The player plays on without what is missing; the message says what to fix in the scene.
    const std::string self = "Player on '" + GetObject().GetName() + "': ";
    if (!CharacterMover)
        platform::Log::Error(self + "CharacterMover is not set; the character cannot walk", this);
    if (!MyTutorialEventTrigger) {
        platform::Log::Error(self + "MyTutorialEventTrigger is not set; walking tells the tutorials nothing",
                             this);
    }
}

void Player::OnEveryFrame() {
    platform::Engine& engine = GetEngine();
    platform::Input& input = platform::InputOf(engine);
    platform::Transform& transform = GetTransform();
    const platform::Vec3 forward = transform.Forward();  // before this frame's turn
    const float vertical = input.GetAxisRaw("Vertical");
    const float turn = input.GetAxisRaw("Horizontal") * kTurnPerFrame;
    // Multiplying on the right turns about the character's own up axis; on the left it would be
    // the world's. The angle ignores the frame time: at full input, 60 frames a second give 30
    // degrees a second.
    transform.SetRotation(transform.GetRotation() *
                          glm::angleAxis(glm::radians(turn), platform::Vec3(0, 1, 0)));
    const platform::Vec3 step = forward * vertical;
    if (platform::CharacterController* mover = CharacterMover.Get()) {
        mover->Move(step * engine.GetTime().DeltaTime() * SPEED);
    }
    // This tests the input's step, not the distance covered, so walking against a wall fires too.
    if (step != platform::Vec3(0)) {
        if (TutorialEventTrigger* trigger = MyTutorialEventTrigger.Get()) trigger->CallMyEvent();
    }
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
