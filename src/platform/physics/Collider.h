#pragma once
/// The base of the 3D colliders: a shape placed at `Center` in its object's space.
///
/// A collider belongs to the nearest live rigid body on its own object or above it; the body's
/// colliders together make its shape. A collider without a body is static. A trigger collider never
/// pushes: it only reports entries, and always stands in the world on its own, following its object.
///
/// The shape is read from the fields when the collider takes its place in the world, at the next physics
/// step or query after it is switched on; to change it later, switch the collider off and on.

#include <memory>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/ServiceMember.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/PhysicsWorld3D.h"

class btCollisionShape;
class btCollisionObject;

namespace platform {

class RigidBody;

class Collider : public ServiceMember<PhysicsWorld3D> {
public:
    Collider();
    ~Collider() override;

    /// The shape's centre in the object's local space.
    Vec3 Center{0, 0, 0};
    /// Whether the collider only reports entries instead of pushing.
    bool IsTrigger = false;

    static void Describe(ClassBuilder<Collider>& c);

    /// Puts the collider into the world again from its current fields, after changing them on a live
    /// collider (for example `IsTrigger`); it takes its new place at the next step or query.
    void ApplySettings();

    /// The rigid body this collider is part of now, or null when it is static or a trigger.
    RigidBody* GetAttachedBody() const { return body_; }

protected:
    /// A new Bullet shape for this collider at the object's world scale `scale`.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const = 0;

private:
    friend class PhysicsWorld3D;
    friend class RigidBody;

    void Join(PhysicsWorld3D& world) override;
    void Leave(PhysicsWorld3D& world) override;

    std::unique_ptr<btCollisionShape> shape_;
    // Set while the collider stands on its own (static or trigger).
    std::unique_ptr<btCollisionObject> object_;
    RigidBody* body_ = nullptr;
    Vec3 placedPosition_{0, 0, 0};
    Quat placedRotation_{1, 0, 0, 0};
    uint32_t slot_ = 0;     // place in the world's list of standalone colliders
    bool pending_ = false;  // waiting to take its place at the next step or query
};

}  // namespace platform
