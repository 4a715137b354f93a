/*
 * Each velocity accessor works on one of two stores: the start fields while there is no Box2D
 * body, the body itself once it exists. Turning speed is kept in radians and converted to degrees
 * at the interface. Joining, leaving and changed settings are handed to the world.
 */
#include "platform/physics2d/RigidBody2D.h"

#include <box2d/box2d.h>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics2d/PhysicsWorld2D.h"

namespace platform {

RigidBody2D::~RigidBody2D() {
    // Has to be called here: in a base destructor the virtual `Leave` would no longer reach this
    // class.
    LeaveService();
}

Vec2 RigidBody2D::GetVelocity() const {
    if (body_ == nullptr) return startVelocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void RigidBody2D::SetVelocity(Vec2 velocity) {
    if (body_ == nullptr) {
        startVelocity_ = velocity;
        return;
    }
    body_->SetLinearVelocity({velocity.x, velocity.y});
    // A sleeping body is not simulated, so it is woken for the new velocity to act.
    body_->SetAwake(true);
}

float RigidBody2D::GetAngularVelocity() const {
    return body_ == nullptr ? glm::degrees(startAngularVelocity_) : glm::degrees(body_->GetAngularVelocity());
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    // 90 is kept as about 1.571 radians, or as 0 with `FixedRotation`.
    float radians = FixedRotation ? 0.0f : glm::radians(degreesPerSecond);
    if (body_ == nullptr) {
        startAngularVelocity_ = radians;
        return;
    }
    body_->SetAngularVelocity(radians);
    body_->SetAwake(true);
}

void RigidBody2D::MovePosition(Vec2 position) {
    // Only notes the target; a later call before the step replaces it.
    hasMoveTarget_ = true;
    moveTarget_ = position;
}

void RigidBody2D::ApplySettings() {
    PhysicsWorld2D* world = GetService();
    if (world != nullptr && body_ != nullptr) world->ApplyBodySettings(*this);
}

void RigidBody2D::Join(PhysicsWorld2D& world) {
    world.AddBody(*this);
}

void RigidBody2D::Leave(PhysicsWorld2D& world) {
    world.RemoveBody(*this);
}

void RigidBody2D::Describe(ClassBuilder<RigidBody2D>& c) {
    c.Field("BodyType", &RigidBody2D::BodyType)
        .Field("Mass", &RigidBody2D::Mass)
        .AtLeast(0.001)
        .Field("GravityScale", &RigidBody2D::GravityScale)
        .Field("LinearDamping", &RigidBody2D::LinearDamping)
        .AtLeast(0)
        .Field("FixedRotation", &RigidBody2D::FixedRotation);
}

}  // namespace platform
