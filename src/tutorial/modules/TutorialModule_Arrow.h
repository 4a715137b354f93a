#pragma once
/// An arrow in the 3D world that points at something. It either stays where it was placed or chases a
/// target object at an offset, once a frame after every other per-frame update, closing the share
/// dt × `followSpeed` of the remaining way (an exponential chase; at or above the frame rate it sits on
/// its goal). The chase moves only the position; the arrow's `TweenData`, started at each switch-on,
/// may spin, pulse, bob or turn it to the camera.
///
/// With `drawOverScene` the arrow's object and everything under it are drawn over the scene, so the
/// world never hides the arrow; off by default, the arrow stands in the world like any other object.

#include <array>
#include <cstdint>
#include <utility>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TweenData.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

/// Whether the arrow moves by itself.
enum class ArrowMovementType : int32_t {
    /// The arrow chases its target.
    Follow = 0,
    /// The arrow stays where it is put.
    Static = 1,
};

class TutorialModule_Arrow : public TutorialModule {
public:
    // Settings
    QUORVANT::TUTORIAL_SYSTEM::ArrowMovementType ArrowType =
        QUORVANT::TUTORIAL_SYSTEM::ArrowMovementType::Follow;
    /// The object followed.
    platform::Ref<platform::Transform> Target;
    /// World-space offset from the target's position to the arrow's goal.
    platform::Vec3 followOffset{0, 0, 0};
    /// Chase rate, per second: each frame the arrow closes dt × followSpeed (at most all) of the way.
    float followSpeed = 0;
    /// The arrow's looping animation, restarted at each switch-on.
    QUORVANT::TUTORIAL_SYSTEM::TweenData TweenData;
    /// Draw the arrow over the scene: after the world, never hidden by it. Read at set-up and at each
    /// switch-on.
    bool drawOverScene = false;

    static void Describe(platform::ClassBuilder<TutorialModule_Arrow>& c);

    /// Starts the `TweenData`'s animations on the module, waits for the end of the frame and ends.
    platform::Routine ActiveTheModuleEnum() override;

    /// Puts the arrow over the scene or in it, as `drawOverScene` says.
    void OnSetUp() override;

    /// The follow step.
    void OnAfterEveryFrame() override;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::ArrowMovementType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::ArrowMovementType;
    static constexpr std::array<std::pair<E, const char*>, 2> values = {
        {{E::Follow, "Follow"}, {E::Static, "Static"}}};
};
