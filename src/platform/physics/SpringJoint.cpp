#include "platform/physics/SpringJoint.h"

#include "platform/physics/PhysicsWorld3D.h"

namespace platform {

SpringJoint::~SpringJoint() {
    LeaveService();
}

void SpringJoint::Join(PhysicsWorld3D& world) {
    world.AddSpring(*this);
}

void SpringJoint::Leave(PhysicsWorld3D& world) {
    world.RemoveSpring(*this);
}

}  // namespace platform
