#pragma once
/// The player sample's camera: it keeps its place relative to the character, fixed at its first frame in
/// world axes, chasing it at a rate of 5 per second, and turns slowly towards the character's heading
/// (0.5 per second), so it does not swing round the character when it turns.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

class PlayerFollower : public platform::Component {
public:
    // Settings
    /// The followed character; set in the scene.
    platform::Ref<platform::Transform> player;

    static void Describe(platform::ClassBuilder<PlayerFollower>& c);

    /// Takes the offset to the character; a follower without one is reported.
    void OnFirstFrame() override;
    /// Chases the character's place and heading.
    void OnEveryFrame() override;

private:
    /// The follower's position relative to the character, in world axes, taken at the first frame.
    platform::Vec3 offset{0, 0, 0};
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
