/*
 * Enters the 2D rigid body and box collider classes in the global registry, through which scene
 * data finds them.
 */
#include "platform/physics2d/Physics2DComponents.h"

#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/RigidBody2D.h"

namespace platform {

void RegisterPhysics2DComponents() {
    ClassRegistry::Global().Register<RigidBody2D>();
    ClassRegistry::Global().Register<BoxCollider2D>();
}

}  // namespace platform
