/*
 * Turns what happens to the object into one event, `MyStandardEvent`. `OnSetUp` reads `EventType`
 * and adds `CallMyEvent` to at most one of four private actions; each component hook then invokes
 * its own action if that holds a callback. Hooks of the kinds not chosen therefore do nothing, and
 * a direct call of `CallMyEvent` works with any kind.
 */
#include "tutorial/TutorialEventTrigger.h"

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/Collider.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialEventTrigger::CallMyEvent() {
    if (!MyStandardEvent.IsEmpty()) MyStandardEvent.Invoke();
}

// The hooks look at the actions and not at `EventType`, so changing the type later has no effect.
// A switch-on that comes before this call finds `onEnable` empty and fires nothing.
void TutorialEventTrigger::OnSetUp() {
    switch (EventType) {
        case TUTORIAL_SYSTEM::EventType::OnEnable:
            onEnable.Add(*this, &TutorialEventTrigger::CallMyEvent);
            break;
        case TUTORIAL_SYSTEM::EventType::OnDisable:
            onDisable.Add(*this, &TutorialEventTrigger::CallMyEvent);
            break;
        case TUTORIAL_SYSTEM::EventType::OnDestroy:
            onDestroy.Add(*this, &TutorialEventTrigger::CallMyEvent);
            break;
        case TUTORIAL_SYSTEM::EventType::OnClick:
            // The collider is looked for once, here. Without one `onClick` stays empty and pointer
            // presses are ignored.
            if (GetObject().Find<platform::Collider>() != nullptr) {
                onClick.Add(*this, &TutorialEventTrigger::CallMyEvent);
            } else {
                TutorialManager::Report("Please add a collider! Event Trigger:" + GetObject().GetName(),
                                        &GetObject(), DebugType::Normal);
            }
            break;
        case TUTORIAL_SYSTEM::EventType::None:
            EventType = TUTORIAL_SYSTEM::EventType::ManualCall;
            break;
        case TUTORIAL_SYSTEM::EventType::ManualCall:
            break;
    }
}

void TutorialEventTrigger::OnSwitchedOn() {
    if (!onEnable.IsEmpty()) onEnable.Invoke();
}

// The scene closing (another scene loading, the program ending) switches off and destroys everything;
// that is no event of play, and a stage completed by it would store progress the player never made.
void TutorialEventTrigger::OnSwitchedOff() {
    // The emptiness test comes first, so the scene is asked just for a trigger of this kind.
    if (!onDisable.IsEmpty() && !GetObject().GetScene()->IsClosing()) onDisable.Invoke();
}

void TutorialEventTrigger::OnDestroyed() {
    if (!onDestroy.IsEmpty() && !GetObject().GetScene()->IsClosing()) onDestroy.Invoke();
}

void TutorialEventTrigger::OnPointerPress() {
    if (!onClick.IsEmpty()) onClick.Invoke();
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialEventTrigger::Describe(platform::ClassBuilder<TutorialEventTrigger>& c) {
    c.About(
        "An event trigger: fires when its object is switched on, off or destroyed, when its 3D collider is "
        "pressed, or when something calls `CallMyEvent`.");
    c.Field("EventType", &TutorialEventTrigger::EventType);
    c.Operation("CallMyEvent", &TutorialEventTrigger::CallMyEvent);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
