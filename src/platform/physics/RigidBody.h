#pragma once
/// A body moved by the 3D physics world. Its shape is made of the colliders on its object and below it
/// (those that have no nearer body of their own). The body exists in the world while the component is
/// live.
///
/// A dynamic body is moved by the world and writes its placement back into its object's transform each
/// physics step. A kinematic body follows its transform (or `MovePosition`) and pushes dynamic bodies
/// out of its way; nothing moves it.

#include <LinearMath/btMatrix3x3.h>

#include <memory>
#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/ServiceMember.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/BodyPool.h"
#include "platform/physics/PhysicsWorld3D.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace platform {

class Collider;

class RigidBody : public ServiceMember<PhysicsWorld3D> {
public:
    RigidBody();
    ~RigidBody() override;

    /// Mass in kilograms (dynamic bodies; a kinematic body counts as infinitely heavy).
    float Mass = 1;
    bool IsKinematic = false;
    bool UseGravity = true;
    /// Linear and angular slowing per second: 0 none; the velocity falls by about e^-Drag each second.
    float Drag = 0;
    float AngularDrag = 0.05f;
    /// Axis locks: the body neither moves along nor turns about a frozen world axis.
    bool FreezePositionX = false, FreezePositionY = false, FreezePositionZ = false;
    bool FreezeRotationX = false, FreezeRotationY = false, FreezeRotationZ = false;

    static void Describe(ClassBuilder<RigidBody>& c);

    /// Linear velocity in world units per second (zero while the body is not in the world).
    Vec3 GetVelocity() const;
    void SetVelocity(Vec3 velocity);
    /// Angular velocity in radians per second about world axes.
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(Vec3 velocity);
    /// Wakes a sleeping body.
    void WakeUp();
    /// Whether the world has put the body to sleep because it came to rest.
    bool IsSleeping() const;
    /// Kinematic: moves the body to `position` during the next physics step, through the solver, so it
    /// pushes what is in its way. Dynamic: places the body there at once.
    void MovePosition(Vec3 position);
    /// Switches between kinematic and dynamic while the game runs.
    void SetIsKinematic(bool kinematic);
    /// Adds a force in newtons at the centre of mass, acting through the next physics step.
    void AddForce(Vec3 force);
    /// Bodies of one family (any number but 0, which is no family) never touch each other: the parts of
    /// one soft body, which overlap where they join. Takes effect at once.
    void SetCollisionFamily(uint32_t family);
    uint32_t GetCollisionFamily() const { return family_; }

    /// Whether the body exists in a physics world now.
    bool IsInWorld() const { return body_ != nullptr; }
    /// The Bullet body, while in the world; for the physics services.
    btRigidBody* GetBulletBody() const { return body_.get(); }

    void OnSwitchedOff() override;

private:
    friend class PhysicsWorld3D;
    friend class Collider;

    void Join(PhysicsWorld3D& world) override;
    void Leave(PhysicsWorld3D& world) override;

    struct Settings {
        float mass, drag, angularDrag;
        bool kinematic, gravity;
        bool freeze[6];
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const;

    BodyPool::Body body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> empty_;
    std::vector<Collider*> colliders_;
    Settings applied_{};
    Vec3 placedPosition_{0, 0, 0};
    Quat placedRotation_{1, 0, 0, 0};
    Vec3 force_{0, 0, 0};
    Vec3 moveTarget_{0, 0, 0};
    bool hasMoveTarget_ = false;
    Vec3 stepStartVelocity_{0, 0, 0};
    /// The Bullet rotation last written into the transform, while `rotationPulled_`; placing the body
    /// from its transform clears it.
    btMatrix3x3 pulledBasis_;
    bool rotationPulled_ = false;
    uint32_t slot_ = 0;  // place in the world's list of bodies
    uint32_t family_ = 0;
    static constexpr uint32_t kNotWaiting = UINT32_MAX;
    uint32_t waitingSlot_ = kNotWaiting;  // place in the world's list of bodies waiting to go in
};

}  // namespace platform
