#pragma once
/// A collision trigger of a tutorial stage: a collider to watch and the tag of the objects that count.
/// When the stage is wired, the watched object gets a `CollisionListener` (and a rigid body when it has
/// none, so that its contacts are reported), and a contact or overlap with an object of that tag asks
/// the tutorial manager to start or complete the stage.

#include <string>

#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics2d/BoxCollider2D.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

struct TutorialColliderTrigger {
    /// One line of what the record is for, in the class reference.
    static constexpr const char* kAbout =
        "A stage's collision trigger (`Collision`): a collider to watch and the tag of the objects whose "
        "contact or overlap counts.";
    /// The tag the other object must carry, letter case included.
    std::string CollisionTag;
    /// True: the collider is made a trigger volume and overlaps count. False: physical contacts count.
    bool IsTrigger = false;
    /// True: watch `YourCollider2D` in the 2D world. False: `YourCollider` in the 3D world.
    bool Collider2D = false;
    platform::Ref<platform::Collider> YourCollider;
    platform::Ref<platform::BoxCollider2D> YourCollider2D;

    static void Describe(platform::RecordBuilder<TutorialColliderTrigger>& r);

    /// Whether the collider of the chosen dimension is set and exists.
    bool HasCollider() const;

    /// Prepares the watched collider and leaves on its listener one more callback that starts
    /// (`startTheStage`) or completes stage `stageIndex` of tutorial `tutorialIndex` through the
    /// manager's lookups. Each call adds a callback; nothing is ever removed. Without a collider of the
    /// chosen dimension it reports an error naming the stage and wires nothing.
    void Initialize(int tutorialIndex, int stageIndex, bool startTheStage);
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
