#pragma once
/// Forwards the beginnings of its object's contacts and trigger-volume overlaps, 3D and 2D, with the
/// tag of the other object. Continuing and ending contacts are not forwarded. Collision triggers of
/// tutorial stages install one on the collider they watch.

#include <string>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/Actions.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class CollisionListener : public platform::Component {
public:
    /// A 3D contact with the object begins.
    StringAction OnCollision;
    /// A 3D overlap of the object with a trigger volume begins.
    StringAction OnTrigger;
    /// A 2D contact with the object begins.
    StringAction OnCollision2D;
    /// A 2D overlap of the object with a trigger volume begins.
    StringAction OnTrigger2D;

    static void Describe(platform::ClassBuilder<CollisionListener>&);

    void OnContactBegin(const platform::ContactInfo& contact) override;
    void OnTriggerEnter(const platform::TriggerInfo& trigger) override;
    void OnContactBegin2D(const platform::ContactInfo& contact) override;
    void OnTriggerEnter2D(const platform::TriggerInfo& trigger) override;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
