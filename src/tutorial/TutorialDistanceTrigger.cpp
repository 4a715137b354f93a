/*
 * Lists the two objects and the distance by name; `OnApproached` and the fired flag are run-time
 * state and stay unlisted.
 */
#include "tutorial/TutorialDistanceTrigger.h"

#include "platform/core/reflection/FieldCodec.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialDistanceTrigger::Describe(platform::RecordBuilder<TutorialDistanceTrigger>& r) {
    r.Field("A", &TutorialDistanceTrigger::A)
        .Field("B", &TutorialDistanceTrigger::B)
        .Field("MinDistance", &TutorialDistanceTrigger::MinDistance);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
