/*
 * Passes velocity and wake calls straight to the Bullet body, and holds forces and kinematic move
 * targets until the world's next step. Without a Bullet body, velocities read as zero and setting
 * them does nothing. Joining and leaving are handed to the world, which is a friend and works on
 * the private state kept here.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld3D.h"

namespace platform {

using bullet::FromBt;
using bullet::ToBt;

RigidBody::RigidBody() = default;

// Leaves here because a virtual call made from a base destructor would no longer reach this
// class's `Leave`.
RigidBody::~RigidBody() {
    LeaveService();
}

RigidBody::Settings RigidBody::CurrentSettings() const {
    // `freeze` holds the position locks at 0 to 2 and the rotation locks at 3 to 5, each in X, Y,
    // Z order.
    return Settings{Mass,
                    Drag,
                    AngularDrag,
                    IsKinematic,
                    UseGravity,
                    {FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX, FreezeRotationY,
                     FreezeRotationZ}};
}

void RigidBody::Join(PhysicsWorld3D& world) {
    world.AddBody(*this);
}

void RigidBody::Leave(PhysicsWorld3D& world) {
    world.RemoveBody(*this);
}

void RigidBody::OnSwitchedOff() {
    ServiceMember::OnSwitchedOff();
    // Forces and moves asked for while live end with it.
    force_ = Vec3(0);
    hasMoveTarget_ = false;
}

Vec3 RigidBody::GetVelocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : Vec3(0);
}

void RigidBody::SetVelocity(Vec3 velocity) {
    if (!body_ || IsKinematic) return;
    body_->setLinearVelocity(ToBt(velocity));
    // Bullet does not wake a body when its velocity is set, so a sleeping one would stay still
    // without this.
    body_->activate(true);
}

Vec3 RigidBody::GetAngularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : Vec3(0);
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
    if (!body_ || IsKinematic) return;
    body_->setAngularVelocity(ToBt(velocity));
    body_->activate(true);
}

void RigidBody::WakeUp() {
    if (body_) body_->activate(true);
}

bool RigidBody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::MovePosition(Vec3 position) {
    if (IsKinematic) {
        moveTarget_ = position;
        hasMoveTarget_ = true;
    } else {
        GetTransform().SetPosition(position);
    }
}

void RigidBody::SetIsKinematic(bool kinematic) {
    IsKinematic = kinematic;
    // A target set while kinematic must not outlive the switch and move the body later.
    hasMoveTarget_ = false;
    if (PhysicsWorld3D* world = GetService()) world->ApplySettings(*this);
}

void RigidBody::AddForce(Vec3 force) {
    // Calls add up: (1, 0, 0) and then (0, 2, 0) leave (1, 2, 0).
    force_ += force;
}

void RigidBody::SetCollisionFamily(uint32_t family) {
    // Setting the same family again skips the search for pairs.
    if (family_ == family) return;
    family_ = family;
    if (PhysicsWorld3D* world = GetService()) world->RefreshPairs(*this);
}

}  // namespace platform

namespace platform {

void RigidBody::Describe(ClassBuilder<RigidBody>& c) {
    c.Field("Mass", &RigidBody::Mass).AtLeast(0);
    c.Field("IsKinematic", &RigidBody::IsKinematic).Field("UseGravity", &RigidBody::UseGravity);
    // `AtLeast` bounds the field named just before it, so each drag needs its own.
    c.Field("Drag", &RigidBody::Drag).AtLeast(0).Field("AngularDrag", &RigidBody::AngularDrag).AtLeast(0);
    c.Field("FreezePositionX", &RigidBody::FreezePositionX)
        .Field("FreezePositionY", &RigidBody::FreezePositionY)
        .Field("FreezePositionZ", &RigidBody::FreezePositionZ);
    c.Field("FreezeRotationX", &RigidBody::FreezeRotationX)
        .Field("FreezeRotationY", &RigidBody::FreezeRotationY)
        .Field("FreezeRotationZ", &RigidBody::FreezeRotationZ);
    c.Operation("WakeUp", &RigidBody::WakeUp);
}

}  // namespace platform
