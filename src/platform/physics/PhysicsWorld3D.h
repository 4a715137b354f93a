#pragma once
/// The 3D physics world, on Bullet. The program adds it to the engine
/// (`engine.AddSystem(std::make_unique<PhysicsWorld3D>())`); rigid bodies, colliders and joints of the
/// live scene join it while they are live.
///
/// Each physics step: transforms moved by game code are pushed into the world, the world advances in
/// `GetSubsteps()` equal substeps (springs and forces applied at each), dynamic bodies write their
/// placement back into their transforms, and contact beginnings and trigger entries found since the
/// last step are delivered to the components of both objects.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/objects/RaycastLayers.h"
#include "platform/core/objects/Ref.h"
#include "platform/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace platform {

class Collider;
class Component;
class FixedJoint;
class RigidBody;
class SpringJoint;

class PhysicsWorld3D : public EngineSystem {
public:
    PhysicsWorld3D();
    ~PhysicsWorld3D() override;

    /// The world of the engine `component` runs in, or null when the engine has none.
    static PhysicsWorld3D* Of(const Component& component);

    void PhysicsStep(Engine& engine, float dt) override;

    /// Gravity in world units per second squared; (0, -9.81, 0) at first.
    Vec3 GetGravity() const;
    void SetGravity(Vec3 gravity);
    /// Substeps per physics step (at least 1); 6 at first.
    int GetSubsteps() const { return substeps_; }
    /// How many levels deep the tree of moving bodies that ray casts and pair finding walk is (for tests
    /// and tools: it should grow with the logarithm of the bodies, never with their number).
    int GetBroadphaseDepth() const;
    void SetSubsteps(int substeps) { substeps_ = substeps < 1 ? 1 : substeps; }

    /// The layer that ray casts with the default mask pass through, and every layer but that one.
    static constexpr int kIgnoreRaycastLayer = platform::kIgnoreRaycastLayer;
    static constexpr uint32_t kDefaultRaycastLayers = platform::kDefaultRaycastLayers;

    /// The nearest collider on a layer in `layerMask` (bit n for layer n) that the ray from `origin` along
    /// `direction` meets within `maxDistance`; fills `hit` and returns true, or returns false. Trigger
    /// colliders count only with `hitTriggers`. A zero direction or a distance that is not positive
    /// meets nothing; an infinite distance has no end. The 2D world's queries take the same arguments.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                 bool hitTriggers = false) const;
    /// Every collider the ray meets, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                       bool hitTriggers = false) const;

    /// Every solid collider that a sphere of `radius` moved from `origin` along `direction` for
    /// `maxDistance` runs into (moving towards its surface, not away from it), nearest first; `point` is
    /// the sphere's centre where it touches and `normal` the surface's, facing the sphere. Triggers never
    /// count. A zero direction or radius, or a distance that is not positive, meets nothing.
    std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                          uint32_t layerMask) const;

    /// Pushes the placement of every object moved since the last step into the world; ray casts and
    /// sweeps do this themselves.
    void SyncTransforms();

    /// The Bullet world, for the physics components.
    btDiscreteDynamicsWorld& GetBulletWorld() const { return *world_; }
    /// The collider `object` (a Bullet object of this world) stands for at child `part`, or null.
    Collider* ColliderOf(const btCollisionObject* object, int part) const;

    // --- Used by the physics components
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    /// Queues `collider` to take its place at the next step or query.
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void AddSpring(SpringJoint& spring);
    void RemoveSpring(SpringJoint& spring);
    void AddFixedJoint(FixedJoint& joint);
    void RemoveFixedJoint(FixedJoint& joint);
    /// Rebuilds `body`'s shape from its colliders.
    void RebuildShape(RigidBody& body);
    /// Applies changed mass, drag, gravity, locks and kinematic state of `body`.
    void ApplySettings(RigidBody& body);
    /// Drops the Bullet constraint of `joint`, if any.
    void ReleaseJoint(FixedJoint& joint);
    /// Finds again which objects `body` may touch (its collision family changed).
    void RefreshPairs(RigidBody& body);

private:
    struct Bullet;
    struct FamilyFilter;
    struct SpringTerm;
    struct PairEvent;

    void RefreshJoints();
    void ApplySprings(float h);
    void PullBodies(Engine& engine);
    void CollectPairs(Engine& engine);
    void Deliver(const std::vector<PairEvent>& events);
    /// `collider` left the world: a pair of it that touched counts as new should it touch again.
    void ForgetPairsOf(const Collider& collider);
    /// Takes the pairs of the colliders forgotten since out of `touching_`.
    void DropForgottenPairs();
    void PlaceStandalone(Collider& collider);
    void AttachNow(Collider& collider);
    void DropPairsIfClosing(const Component& leaving);
    void QueueForWorld(RigidBody& body);
    void Unqueue(RigidBody& body);
    /// Puts the bodies made or rebuilt since the last step into the Bullet world.
    void AddWaitingBodies();
    /// Whether `body` is kept out of the Bullet world: a kinematic body without colliders or joints.
    static bool Outside(const RigidBody& body);
    void EnterWorld(RigidBody& body);

    std::unique_ptr<Bullet> bullet_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    int substeps_ = 6;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> standalone_;
    std::vector<Collider*> pending_;
    std::vector<RigidBody*> waiting_;
    int balancedLeaves_ = 0;  // moving objects in the broadphase tree when it was last rebuilt
    std::vector<SpringJoint*> springs_;
    std::vector<FixedJoint*> fixedJoints_;
    std::vector<SpringTerm> springTerms_;
    /// Collider pairs touching at the end of the last step (packed handles, smaller first), sorted.
    std::vector<std::pair<uint64_t, uint64_t>> touching_;
    /// Colliders that left since the last step (packed handles); their pairs still stand in `touching_`.
    std::vector<uint64_t> forgotten_;
};

}  // namespace platform
