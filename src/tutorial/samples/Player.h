#pragma once
/// The player sample's character: it walks along its forward axis under the "Vertical" input axis, turns
/// about its own up axis under "Horizontal", moves through its character controller, and fires its
/// tutorial event trigger on every frame in which it walks.

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/CharacterController.h"
#include "tutorial/TutorialEventTrigger.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

class Player : public platform::Component {
public:
    /// Walking speed in units per second.
    static constexpr float SPEED = 7.0f;
    /// The turn per frame at a full "Horizontal" input, in degrees (per frame, not per second).
    static constexpr float kTurnPerFrame = 0.5f;

    // Settings
    /// Moves the character; set in the scene.
    platform::Ref<platform::CharacterController> CharacterMover;
    /// Fired on every frame in which the character walks; set in the scene.
    platform::Ref<TutorialEventTrigger> MyTutorialEventTrigger;

    static void Describe(platform::ClassBuilder<Player>& c);

    /// Turns the character to face the world's forward axis, upright. Bound in the scene (a control, a
    /// tutorial event); nothing calls it.
    void ResetRotation();

    /// Reports a missing character controller or event trigger.
    void OnSetUp() override;
    /// Walks and turns.
    void OnEveryFrame() override;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
