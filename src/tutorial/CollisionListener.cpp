/*
 * Turns four engine events, contacts and overlaps in 3D and 2D, into calls of the matching
 * callback list. Each handler passes its own list and the other object to Forward, which hands on
 * just that object's tag.
 */
#include "tutorial/CollisionListener.h"

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

void Forward(const StringAction& list, const platform::Ref<platform::SceneObject>& other) {
    // Spares the tag lookup when nobody listens.
    if (list.IsEmpty()) return;
    const platform::SceneObject* object = other.Get();
    // The event is still passed on when the other object is gone, with an empty string as its tag.
    list.Invoke(object != nullptr ? object->GetTag() : std::string());
}

}  // namespace

void CollisionListener::OnContactBegin(const platform::ContactInfo& contact) {
    Forward(OnCollision, contact.otherObject);
}

void CollisionListener::OnTriggerEnter(const platform::TriggerInfo& trigger) {
    Forward(OnTrigger, trigger.otherObject);
}

void CollisionListener::OnContactBegin2D(const platform::ContactInfo& contact) {
    Forward(OnCollision2D, contact.otherObject);
}

void CollisionListener::OnTriggerEnter2D(const platform::TriggerInfo& trigger) {
    Forward(OnTrigger2D, trigger.otherObject);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM

namespace QUORVANT::TUTORIAL_SYSTEM {

void CollisionListener::Describe(platform::ClassBuilder<CollisionListener>& c) {
    c.About(
        "Forwards the beginnings of its object's contacts and overlaps with the other object's tag; "
        "collision triggers put one on the collider they watch.");
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
