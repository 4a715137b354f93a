/*
 * Hands each of the seven component classes to the one global class registry. Collider itself is
 * not on the list: SphereCollider takes in its description through Inherit, so a concrete collider
 * needs its own Register call here.
 */
#include "platform/physics/RegisterPhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"

namespace platform {

void RegisterPhysicsComponents() {
    ClassRegistry& registry = ClassRegistry::Global();
    registry.Register<RigidBody>();
    registry.Register<SphereCollider>();
    registry.Register<BoxCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<SpringJoint>();
    registry.Register<FixedJoint>();
    registry.Register<CharacterController>();
}

}  // namespace platform
