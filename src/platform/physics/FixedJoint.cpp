#include "platform/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/FieldCodec.h"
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

namespace platform {

void FixedJoint::Describe(ClassBuilder<FixedJoint>& c) {
    c.Field("ConnectedBody", &FixedJoint::ConnectedBody);
    c.Field("MassScale", &FixedJoint::MassScale).AtLeast(0);
    c.Field("ConnectedMassScale", &FixedJoint::ConnectedMassScale).AtLeast(0);
}

}  // namespace platform
