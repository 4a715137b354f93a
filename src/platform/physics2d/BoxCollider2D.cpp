/*
 * Hands a rectangle to `PhysicsWorld2D` when the component joins and takes it back when it leaves;
 * the world fills and clears the collider's fixture and body pointers, which the accessors read.
 */
#include "platform/physics2d/BoxCollider2D.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"
#include "platform/physics2d/PhysicsWorld2D.h"

namespace platform {

BoxCollider2D::~BoxCollider2D() {
    LeaveService();
}

RigidBody2D* BoxCollider2D::GetAttachedBody() const {
    return carrier_;
}

void BoxCollider2D::ApplySettings() {
    PhysicsWorld2D* world = GetService();
    if (world == nullptr || fixture_ == nullptr) return;
    // A fixture keeps the shape, placement and trigger flag it was made with, so changed fields
    // need a new one.
    world->RemoveCollider(*this);
    world->AddCollider(*this);
}

void BoxCollider2D::Join(PhysicsWorld2D& world) {
    world.AddCollider(*this);
}

void BoxCollider2D::Leave(PhysicsWorld2D& world) {
    world.RemoveCollider(*this);
}

}  // namespace platform

namespace platform {

void BoxCollider2D::Describe(ClassBuilder<BoxCollider2D>& c) {
    c.Field("Size", &BoxCollider2D::Size)
        .Field("Offset", &BoxCollider2D::Offset)
        .Field("IsTrigger", &BoxCollider2D::IsTrigger);
}

}  // namespace platform
