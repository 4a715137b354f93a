/*
 * Lists the record's settings by name for the reflection layer; both collider fields are listed
 * whatever `Collider2D` says, since the flag is itself just a setting.
 */
#include "tutorial/TutorialColliderTrigger.h"

#include "platform/core/reflection/FieldCodec.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialColliderTrigger::Describe(platform::RecordBuilder<TutorialColliderTrigger>& r) {
    r.Field("CollisionTag", &TutorialColliderTrigger::CollisionTag)
        .Field("IsTrigger", &TutorialColliderTrigger::IsTrigger)
        .Field("Collider2D", &TutorialColliderTrigger::Collider2D)
        .Field("YourCollider", &TutorialColliderTrigger::YourCollider)
        .Field("YourCollider2D", &TutorialColliderTrigger::YourCollider2D);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
