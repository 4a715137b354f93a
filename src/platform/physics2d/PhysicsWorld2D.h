#pragma once
/// The 2D physics service: a Box2D world on the X–Y plane of the scene's world space, turning about Z.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/objects/RaycastLayers.h"
#include "platform/core/objects/Ref.h"
#include "platform/physics2d/RaycastHit2D.h"

class b2Body;
class b2Fixture;
class b2World;

namespace platform {

class BoxCollider2D;
class RigidBody2D;
class Transform;

/// Steps the 2D world once per fixed step and reports contact beginnings and trigger entries.
///
/// Each step: bodies whose transforms were moved by code since the last step are placed there, kinematic
/// bodies travel towards their `MovePosition` targets, the world steps (8 velocity and 3 position
/// iterations), dynamic and kinematic bodies write their placement back into their transforms, and
/// then the contacts and trigger entries that began during the step are delivered to the components of
/// both sides: to the collider's object and, when the body carrying it sits higher up, to the body's
/// object too.
///
/// Contacts follow Box2D's rules: two colliders meet only when at least one rides on a dynamic body,
/// and colliders on the same body never meet. A trigger reports each entry once; leaving and entering
/// again reports again.
///
/// Queries bring moved transforms into the world first, so objects placed by code are found at once.
/// Like the 3D world's, they pass through triggers unless told otherwise (`hitTriggers`). A ray that
/// starts inside a box does not hit that box.
class PhysicsWorld2D final : public EngineSystem {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// The acceleration of dynamic bodies, (0, -9.81) unless changed.
    Vec2 GetGravity() const;
    void SetGravity(Vec2 gravity);
    /// The layer that ray casts with the default mask pass through, and every layer but that one.
    static constexpr int kIgnoreRaycastLayer = platform::kIgnoreRaycastLayer;
    static constexpr uint32_t kDefaultRaycastLayers = platform::kDefaultRaycastLayers;

    /// The nearest collider on a layer in `layerMask` (bit n for layer n) that the ray from `origin`
    /// along `direction` meets within `maxDistance`; fills `hit` and returns true, or returns false.
    /// Triggers count only with `hitTriggers`. A zero direction or a distance that is not positive meets
    /// nothing; an infinite distance has no end.
    bool Raycast(Vec2 origin, Vec2 direction, float maxDistance, uint32_t layerMask, RaycastHit2D& hit,
                 bool hitTriggers = false) const;
    /// Every collider the ray meets, nearest first.
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float maxDistance, uint32_t layerMask,
                                         bool hitTriggers = false) const;
    /// Every collider on a layer in `layerMask` that overlaps or touches the box of `size` centred at
    /// `centre` and turned by `angleDegrees` about Z, in no particular order. Triggers count only with
    /// `hitTriggers`.
    std::vector<Ref<BoxCollider2D>> OverlapBox(Vec2 centre, Vec2 size, float angleDegrees, uint32_t layerMask,
                                               bool hitTriggers = false) const;

    /// Every collider on a layer in `layerMask` that contains `point` (edges included), in no particular
    /// order: what lies under a pointer.
    std::vector<Ref<BoxCollider2D>> OverlapPoint(Vec2 point, uint32_t layerMask,
                                                 bool hitTriggers = false) const;

    /// The nearest collider on a layer in `layerMask` that the 3D ray from `origin` along `direction`
    /// passes through within `maxDistance`, each collider taken in the plane of its object (z = the
    /// object's world z): how a pointer's ray from a camera, orthographic or perspective, finds a 2D
    /// collider. `hit.distance` is the distance along the 3D ray and `hit.normal` is (0, 0). Triggers
    /// count only with `hitTriggers`.
    bool RaycastThrough(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit2D& hit,
                        bool hitTriggers = false) const;

    /// Places every body whose transform was moved since the world last saw it. Steps and queries do
    /// this themselves.
    void SyncTransforms() const;

    /// Number of bodies in the world, for tests and tools.
    int BodyCount() const;

    void PhysicsStep(Engine& engine, float dt) override;

private:
    friend class BoxCollider2D;
    friend class RigidBody2D;
    class ContactRecorder;

    /// A body and the transform that places it, with the placements both had when last in step.
    struct Placement {
        b2Body* body = nullptr;
        Transform* transform = nullptr;
        RigidBody2D* rigidBody = nullptr;  // null for a static collider's own body
        size_t slot = 0;                   // index in placements_
        Vec2 seenPosition{0, 0};           // the transform's, as read when last in step
        float seenAngle = 0;               // radians
        Vec2 bodyPosition{0, 0};           // the body's, when last in step
        float bodyAngle = 0;
    };

    /// A contact or trigger entry that began during a step, kept for delivery after it.
    struct Began {
        Ref<BoxCollider2D> a, b;
        bool trigger = false;
        Vec2 point{0, 0};
        Vec2 normal{0, 0};  // from a towards b
        Vec2 velocityA{0, 0}, velocityB{0, 0};
    };

    // --- Used by the components
    b2Body* CreateBody(Transform& transform, bool isStatic, RigidBody2D* rigidBody);
    void DestroyBody(b2Body* body);
    void AddCollider(BoxCollider2D& collider);
    void RemoveCollider(BoxCollider2D& collider);
    void AddBody(RigidBody2D& rigidBody);
    void RemoveBody(RigidBody2D& rigidBody);
    void ApplyBodySettings(RigidBody2D& rigidBody);
    static void ApplyMass(RigidBody2D& rigidBody);

    static Placement& PlacementOf(const b2Body* body);
    RigidBody2D* NearestCarrier(const BoxCollider2D& collider) const;
    void PullPlacements(Engine& engine);
    void Deliver(const Began& began);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRecorder> recorder_;
    // Queries bring the placements up to date, so they change under const calls.
    mutable std::vector<std::unique_ptr<Placement>> placements_;
    std::vector<Began> began_;
};

}  // namespace platform
