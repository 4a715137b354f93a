#include "platform/physics2d/RigidBody2D.h"

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics2d/PhysicsWorld2D.h"

namespace platform {

RigidBody2D::~RigidBody2D() {
    if (world_ != nullptr) world_->RemoveBody(*this);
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
    body_->SetAwake(true);
}

float RigidBody2D::GetAngularVelocity() const {
    return body_ == nullptr ? glm::degrees(startAngularVelocity_) : glm::degrees(body_->GetAngularVelocity());
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    float radians = FixedRotation ? 0.0f : glm::radians(degreesPerSecond);
    if (body_ == nullptr) {
        startAngularVelocity_ = radians;
        return;
    }
    body_->SetAngularVelocity(radians);
    body_->SetAwake(true);
}

void RigidBody2D::MovePosition(Vec2 position) {
    hasMoveTarget_ = true;
    moveTarget_ = position;
}

void RigidBody2D::ApplySettings() {
    if (body_ != nullptr) world_->ApplyBodySettings(*this);
}

void RigidBody2D::OnSwitchedOn() {
    world_ = GetEngine().GetSystem<PhysicsWorld2D>();
    if (world_ == nullptr) {
        Log::Error("the engine has no 2D physics world; this body takes no part in physics", this);
        return;
    }
    world_->AddBody(*this);
}

void RigidBody2D::OnSwitchedOff() {
    if (world_ != nullptr) world_->RemoveBody(*this);
    world_ = nullptr;
}

}  // namespace platform
