#pragma once
/// A distance trigger of a tutorial stage: fires once, when its two objects come closer than
/// `MinDistance`. The tutorial manager tests it every frame while a stage has it wired.

#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/Actions.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

struct TutorialDistanceTrigger {
    /// One line of what the record is for, in the class reference.
    static constexpr const char* kAbout =
        "A stage's distance trigger (`Distance`): fires once, when its two objects come closer than "
        "`MinDistance`.";
    /// The two objects whose world positions are compared.
    platform::Ref<platform::SceneObject> A;
    platform::Ref<platform::SceneObject> B;
    /// The trigger fires when the distance is below this (world units).
    float MinDistance = 1;
    /// Invoked once, when the trigger fires.
    StandardAction OnApproached;

    static void Describe(platform::RecordBuilder<TutorialDistanceTrigger>& r);

    /// Whether the trigger has fired; it never fires again.
    bool IsCompleted() const { return _isCompleted; }
    /// Whether scene data names either object: a record left as it was made is no trigger at all.
    bool IsConfigured() const { return A.GetHandle().IsSet() || B.GetHandle().IsSet(); }

    /// Tests the distance: below `MinDistance` it invokes `OnApproached`, marks itself fired and takes
    /// itself out of the manager's per-frame list. A missing object is reported on every test.
    void CheckDistance();
    /// Lets a fired trigger fire again (a stage gone back to waits for its end once more).
    void Rearm() { _isCompleted = false; }

private:
    bool _isCompleted = false;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
