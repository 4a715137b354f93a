/*
 * Sweeps an upright capsule through the physics world and slides it along what it meets. Move
 * brings the world up to date, then repeats sweep, advance and projection, while SweepCallback
 * decides which hits count. The object's position is written once, after the last pass, and the
 * touched sides stay stored until the next move.
 */
#include "platform/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/RigidBody.h"

namespace platform {

using bullet::FromBt;
using bullet::ToBt;

namespace {

/// The nearest solid hit of a sweep that is not one of the mover's own colliders and that the motion
/// runs into (not one it is leaving).
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld3D& w, const SceneObject& self, const btVector3& from,
                  const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(w), mover(self), motion(to - from) {}

    // Replaces Bullet's group and mask test, so collision groups play no part in a sweep; objects
    // without contact response, triggers among them, are dropped early.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world.ColliderOf(r.m_hitCollisionObject, part);
        // Returning the unchanged fraction rejects the hit without shortening the sweep, so a
        // solid collider behind it is still found.
        if (c == nullptr || c->IsTrigger || c->GetTransform().IsChildOf(mover.GetTransform())) {
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The normal points out of the surface, so zero or more means gliding along it or leaving
        // it. Without this test a capsule in contact could stick to a wall.
        if (normal.dot(motion) >= 0) return m_closestHitFraction;  // moving away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const PhysicsWorld3D& world;
    const SceneObject& mover;
    btVector3 motion;
};

}  // namespace

CollisionFlags CharacterController::Move(Vec3 displacement) {
    Transform& transform = GetTransform();
    PhysicsWorld3D* world = PhysicsWorld3D::Of(*this);
    flags_ = CollisionFlags::None;
    if (world == nullptr) {
        transform.SetPosition(transform.GetPosition() + displacement);
        grounded_ = false;
        return flags_;
    }
    world->SyncTransforms();

    const float radius = std::max(Radius, 1e-3f);
    // Bullet wants the length between the cap centres: Height 2 with Radius 0.5 gives 1. A Height
    // below twice the radius gives a sphere.
    btCapsuleShape capsule(radius, std::max(Height - 2 * radius, 0.0f));
    const btQuaternion upright(0, 0, 0, 1);
    Vec3 centre = transform.TransformPoint(Center);
    const Vec3 offset = centre - transform.GetPosition();
    Vec3 remaining = displacement;

    // Each pass deals with one surface; motion left after the last is dropped, which bounds the
    // work in a corner.
    constexpr int kIterations = 4;
    for (int i = 0; i < kIterations && glm::length(remaining) > 1e-6f; ++i) {
        const btVector3 from = ToBt(centre), to = ToBt(centre + remaining);
        SweepCallback sweep(*world, GetObject(), from, to);
        world->GetBulletWorld().convexSweepTest(&capsule, btTransform(upright, from),
                                                btTransform(upright, to), sweep);
        if (!sweep.hasHit()) {
            centre += remaining;
            break;
        }
        const float length = glm::length(remaining);
        const Vec3 direction = remaining / length;
        // Stops short by the skin: a hit at 0.5 of a move of length 2 with a skin of 0.01 travels
        // 0.99. The max keeps a hit nearer than the skin from moving the capsule backwards.
        const float travel = std::max(float(sweep.m_closestHitFraction) * length - SkinWidth, 0.0f);
        centre += direction * travel;
        const Vec3 normal = glm::normalize(FromBt(sweep.m_hitNormalWorld));
        // Normals within about 45 degrees of straight up count as ground, those as close to
        // straight down as ceiling.
        if (normal.y > 0.7f) {
            flags_ |= CollisionFlags::Below;
        } else if (normal.y < -0.7f) {
            flags_ |= CollisionFlags::Above;
        } else {
            flags_ |= CollisionFlags::Sides;
        }
        // What is left of the move, less its part into the surface.
        remaining = direction * (length - travel);
        // On a floor with normal (0, 1, 0), a rest of (1, -1, 0) becomes (1, 0, 0).
        remaining -= normal * glm::dot(remaining, normal);
    }
    transform.SetPosition(centre - offset);
    grounded_ = HasFlag(flags_, CollisionFlags::Below);
    return flags_;
}

}  // namespace platform

namespace platform {

void CharacterController::Describe(ClassBuilder<CharacterController>& c) {
    c.Field("Radius", &CharacterController::Radius).AtLeast(0);
    c.Field("Height", &CharacterController::Height).AtLeast(0);
    c.Field("Center", &CharacterController::Center);
    c.Field("SkinWidth", &CharacterController::SkinWidth).AtLeast(0);
}

}  // namespace platform
