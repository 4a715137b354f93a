/*
 * Ties a Box2D body to the time its component is switched on. `OnSwitchedOn` finds the world and
 * adds the body, `OnSwitchedOff` removes it and forgets the world. Between the two, velocity calls
 * go to the live body if there is one; without a body they read and write the start values.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/log/Log.h"
#include "platform/physics2d/PhysicsWorld2D.h"

namespace platform {

Rigidbody2D::~Rigidbody2D() {
    // Covers destruction while still switched on. After `OnSwitchedOff` the pointer is null, so
    // the body is not removed twice.
    if (world_ != nullptr) world_->RemoveRigidbody(*this);
}

Vec2 Rigidbody2D::GetVelocity() const {
    if (body_ == nullptr) return startVelocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (body_ == nullptr) {
        startVelocity_ = velocity;
        return;
    }
    body_->SetLinearVelocity({velocity.x, velocity.y});
    // Box2D itself wakes a body only for a non-zero velocity; this call asks for it at zero too.
    body_->SetAwake(true);
}

float Rigidbody2D::GetAngularVelocity() const {
    return body_ == nullptr ? glm::degrees(startAngularVelocity_) : glm::degrees(body_->GetAngularVelocity());
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    float radians = FixedRotation ? 0.0f : glm::radians(degreesPerSecond);
    if (body_ == nullptr) {
        startAngularVelocity_ = radians;
        return;
    }
    body_->SetAngularVelocity(radians);
    body_->SetAwake(true);
}

void Rigidbody2D::MovePosition(Vec2 position) {
    hasMoveTarget_ = true;
    moveTarget_ = position;
}

void Rigidbody2D::ApplySettings() {
    // Relies on `world_` being set whenever `body_` is.
    if (body_ != nullptr) world_->ApplyBodySettings(*this);
}

void Rigidbody2D::OnSwitchedOn() {
    world_ = GetEngine().GetSystem<PhysicsWorld2D>();
    if (world_ == nullptr) {
        // Not fatal: `world_` stays null, so the later removal calls are skipped.
        Log::Error("the engine has no 2D physics world; this body takes no part in physics", this);
        return;
    }
    world_->AddRigidbody(*this);
}

void Rigidbody2D::OnSwitchedOff() {
    if (world_ != nullptr) world_->RemoveRigidbody(*this);
    world_ = nullptr;
}

}  // namespace platform

namespace platform {

void Rigidbody2D::Describe(ClassBuilder<Rigidbody2D>& c) {
    c.Field("BodyType", &Rigidbody2D::BodyType)
        .Field("Mass", &Rigidbody2D::Mass)
        .AtLeast(0.001)
        .Field("GravityScale", &Rigidbody2D::GravityScale)
        .Field("LinearDamping", &Rigidbody2D::LinearDamping)
        .AtLeast(0)
        .Field("FixedRotation", &Rigidbody2D::FixedRotation);
}

}  // namespace platform
