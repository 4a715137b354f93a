/*
 * Links colliders to the physics world and builds their Bullet shapes. Joining only queues a
 * collider; the world calls MakeShape with the object's absolute scale when it attaches it, so a
 * shape is a snapshot of the fields and scale at that moment.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

Collider::Collider() = default;

Collider::~Collider() {
    LeaveService();
}

void Collider::Join(PhysicsWorld3D& world) {
    world.AttachCollider(*this);
}

void Collider::Leave(PhysicsWorld3D& world) {
    world.DetachCollider(*this);
}

void Collider::ApplySettings() {
    PhysicsWorld3D* world = GetService();
    if (world == nullptr) return;
    // Detaching also forgets the collider's touching pairs, so a contact that persists is reported
    // again as new.
    world->DetachCollider(*this);
    world->AttachCollider(*this);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vec3 scale) const {
    // A sphere cannot stretch, so the largest axis decides: scale (1, 2, 3) with Radius 0.5 gives
    // 1.5.
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(Radius * s);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vec3 scale) const {
    // Bullet takes half extents, hence the 0.5.
    return std::make_unique<btBoxShape>(bullet::ToBt(glm::abs(Size) * scale * 0.5f));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vec3 scale) const {
    const int axis = std::clamp(Direction, 0, 2);
    const float along = scale[axis];
    // The wider of the two cross axes sets the radius. With the defaults and scale (2, 3, 1), the
    // radius is 1 and the cylinder 3 * 2 - 2 = 4.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = Radius * across;
    const float cylinder = std::max(Height * along - 2 * radius, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

}  // namespace platform

namespace platform {

void Collider::Describe(ClassBuilder<Collider>& c) {
    c.Field("Center", &Collider::Center).Field("IsTrigger", &Collider::IsTrigger);
}

}  // namespace platform
