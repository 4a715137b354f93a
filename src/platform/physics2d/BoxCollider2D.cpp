#include "platform/physics2d/BoxCollider2D.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics2d/PhysicsWorld2D.h"

namespace platform {

BoxCollider2D::~BoxCollider2D() {
    if (world_ != nullptr) world_->RemoveCollider(*this);
}

RigidBody2D* BoxCollider2D::GetAttachedBody() const {
    return carrier_;
}

void BoxCollider2D::ApplySettings() {
    if (world_ == nullptr || fixture_ == nullptr) return;
    world_->RemoveCollider(*this);
    world_->AddCollider(*this);
}

void BoxCollider2D::OnSwitchedOn() {
    world_ = GetEngine().GetSystem<PhysicsWorld2D>();
    if (world_ == nullptr) {
        Log::Error("the engine has no 2D physics world; this collider takes no part in physics", this);
        return;
    }
    world_->AddCollider(*this);
}

void BoxCollider2D::OnSwitchedOff() {
    if (world_ != nullptr) world_->RemoveCollider(*this);
    world_ = nullptr;
}

}  // namespace platform
