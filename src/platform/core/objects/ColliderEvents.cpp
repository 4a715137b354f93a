/*
 * Passes contacts, trigger entries and pointer events on a scene object to its components. Each
 * function picks a phase bit and the callback that goes with it. Deliver gathers the components
 * whose class has that bit and calls them one by one through GuardedCall, so an exception in one
 * does not keep the rest from their call.
 */
#include "platform/core/objects/ColliderEvents.h"

#include <vector>

#include "platform/core/objects/CallbackGuard.h"
#include "platform/core/objects/SceneObject.h"

namespace platform {

namespace {

/// Calls `call` on every live component of `object` that takes part in `phase`. The components are
/// taken as handles first: a callback may add or destroy components.
template <class F>
void Deliver(SceneObject& object, uint32_t phase, const char* name, F&& call) {
    if ((object.GetPhases() & phase) == 0) return;
    std::vector<Handle> targets;
    for (const auto& c : object.GetComponents()) {
        if (c->GetClass().GetPhases() & phase) targets.push_back(c->GetHandle());
    }
    // From here on `object` is not touched, so a callback may destroy it too.
    for (Handle h : targets) {
        // Looked up only when its turn comes, so a component that an earlier callback destroyed or
        // stopped is skipped.
        auto* c = static_cast<Component*>(HandleTable::Lookup(h));
        if (c != nullptr && c->IsLive()) GuardedCall(*c, name, [&] { call(*c); });
    }
}

}  // namespace

void DeliverContactBegin(SceneObject& object, const ContactInfo& contact, Dimensions dimensions) {
    // 3D and 2D have separate phase bits, so a class with only one of them is not called for the
    // other.
    if (dimensions == Dimensions::Three) {
        Deliver(object, kPhaseContact, "contact", [&](Component& c) { c.OnContactBegin(contact); });
    } else {
        Deliver(object, kPhaseContact2D, "2D contact", [&](Component& c) { c.OnContactBegin2D(contact); });
    }
}

void DeliverTriggerEnter(SceneObject& object, const TriggerInfo& trigger, Dimensions dimensions) {
    if (dimensions == Dimensions::Three) {
        Deliver(object, kPhaseTrigger, "trigger entry", [&](Component& c) { c.OnTriggerEnter(trigger); });
    } else {
        Deliver(object, kPhaseTrigger2D, "2D trigger entry",
                [&](Component& c) { c.OnTriggerEnter2D(trigger); });
    }
}

void DeliverPointerPress(SceneObject& object) {
    Deliver(object, kPhasePointer, "pointer press", [](Component& c) { c.OnPointerPress(); });
}

void DeliverPointerRelease(SceneObject& object) {
    Deliver(object, kPhasePointer, "pointer release", [](Component& c) { c.OnPointerRelease(); });
}

}  // namespace platform
