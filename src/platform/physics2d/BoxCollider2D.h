#pragma once
/// A rectangle that takes part in 2D physics: it collides, is found by ray casts and box queries, or,
/// as a trigger, reports what enters it.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/ServiceMember.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics2d/PhysicsWorld2D.h"

class b2Body;
class b2Fixture;

namespace platform {

class RigidBody2D;

/// A box on the X–Y plane of its scene object, in the `PhysicsWorld2D` while the component is live.
///
/// It rides on the nearest live `RigidBody2D` on its object or an ancestor; without one it is static,
/// placed by its own transform. Its size is scaled by the object's scale, and its placement relative
/// to the body it rides on is taken when it joins the world. After changing the fields of a live
/// collider, call `ApplySettings`.
class BoxCollider2D : public ServiceMember<PhysicsWorld2D> {
public:
    // Settings
    Vec2 Size{1, 1};         ///< width and height in the object's local units
    Vec2 Offset{0, 0};       ///< centre of the box in the object's local X–Y plane
    bool IsTrigger = false;  ///< reports entries instead of colliding

    static void Describe(ClassBuilder<BoxCollider2D>& c);

    /// Rebuilds the box in the world from the current fields and placement.
    void ApplySettings();
    /// Whether the box is in the world now.
    bool IsInWorld() const { return fixture_ != nullptr; }
    /// The body the box rides on, or null when it is static or not in the world.
    RigidBody2D* GetAttachedBody() const;

    ~BoxCollider2D() override;

private:
    friend class PhysicsWorld2D;

    void Join(PhysicsWorld2D& world) override;
    void Leave(PhysicsWorld2D& world) override;

    b2Fixture* fixture_ = nullptr;
    /// The static body this collider made for itself when no `RigidBody2D` carries it.
    b2Body* ownBody_ = nullptr;
    /// The body carrying the box, or null when it is static.
    RigidBody2D* carrier_ = nullptr;
};

}  // namespace platform
