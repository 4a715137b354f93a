#include "platform/physics/SpringJoint.h"

#include "platform/physics/PhysicsWorld3D.h"

namespace platform {

SpringJoint::~SpringJoint() {
    if (world_ != nullptr) world_->RemoveSpring(*this);
}

void SpringJoint::OnSwitchedOn() {
    if (PhysicsWorld3D* world = PhysicsWorld3D::Of(*this); world != nullptr && world_ == nullptr) {
        world->AddSpring(*this);
    }
}

void SpringJoint::OnSwitchedOff() {
    if (world_ != nullptr) world_->RemoveSpring(*this);
}

void SpringJoint::OnDestroyed() {
    OnSwitchedOff();
}

}  // namespace platform
