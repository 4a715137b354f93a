/*
 * Enters the joint in the physics world's list and takes it out again; the world itself builds and
 * releases the Bullet constraint as it refreshes its joints before a step.
 */
#include "platform/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/PhysicsWorld3D.h"

namespace platform {

FixedJoint::FixedJoint() = default;

FixedJoint::~FixedJoint() {
    LeaveService();
}

void FixedJoint::SetConnectedBody(Ref<RigidBody> body) {
    // A reference to a destroyed body would still count as set and hold nothing; an empty one
    // holds to the world.
    ConnectedBody = body.Get() != nullptr ? body : Ref<RigidBody>();
    if (PhysicsWorld3D* world = GetService()) world->ReleaseJoint(*this);  // taken again at the next step
}

void FixedJoint::Join(PhysicsWorld3D& world) {
    world.AddFixedJoint(*this);
}

void FixedJoint::Leave(PhysicsWorld3D& world) {
    world.RemoveFixedJoint(*this);
}

}  // namespace platform

namespace platform {

void FixedJoint::Describe(ClassBuilder<FixedJoint>& c) {
    c.Field("ConnectedBody", &FixedJoint::ConnectedBody);
    c.Field("MassScale", &FixedJoint::MassScale).AtLeast(0);
    c.Field("ConnectedMassScale", &FixedJoint::ConnectedMassScale).AtLeast(0);
}

}  // namespace platform
