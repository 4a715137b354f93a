#include "platform/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld3D.h"

namespace platform {

FixedJoint::FixedJoint() = default;

FixedJoint::~FixedJoint() {
    if (world_ != nullptr) world_->RemoveFixedJoint(*this);
}

void FixedJoint::SetConnectedBody(Ref<RigidBody> body) {
    ConnectedBody = body.Get() != nullptr ? body : Ref<RigidBody>();
    if (world_ != nullptr) world_->ReleaseJoint(*this);  // taken again at the next step
}

void FixedJoint::OnSwitchedOn() {
    if (PhysicsWorld3D* world = PhysicsWorld3D::Of(*this); world != nullptr && world_ == nullptr) {
        world->AddFixedJoint(*this);
    }
}

void FixedJoint::OnSwitchedOff() {
    if (world_ != nullptr) world_->RemoveFixedJoint(*this);
}

void FixedJoint::OnDestroyed() {
    OnSwitchedOff();
}

}  // namespace platform
