#pragma once
/// Holds this object's rigid body where it is relative to another body, or to the world.
///
/// The hold is taken at the first physics step after the joint is switched on or connected to another
/// body: the placement the two have then is the one kept. The two bodies do not collide with each other.

#include <memory>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/ServiceMember.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/RigidBody.h"

class btTypedConstraint;
class btRigidBody;

namespace platform {

class FixedJoint : public ServiceMember<PhysicsWorld3D> {
public:
    FixedJoint();
    ~FixedJoint() override;

    /// The body held to; none holds to the world. While the body named here is switched off or
    /// destroyed nothing is held.
    Ref<RigidBody> ConnectedBody;
    /// How heavy each side counts in the hold, kept for scene data; the Bullet solver weighs the two
    /// bodies by their own masses only, so these do not change the motion.
    float MassScale = 1;
    float ConnectedMassScale = 1;

    static void Describe(ClassBuilder<FixedJoint>& c);

    /// Holds to `body` from the next physics step, or to the world when none.
    void SetConnectedBody(Ref<RigidBody> body);
    /// Whether the hold is in force in the world now.
    bool IsHolding() const { return constraint_ != nullptr; }

private:
    friend class PhysicsWorld3D;
    void Join(PhysicsWorld3D& world) override;
    void Leave(PhysicsWorld3D& world) override;

    std::unique_ptr<btTypedConstraint> constraint_;
    btRigidBody* heldA_ = nullptr;
    btRigidBody* heldB_ = nullptr;
    uint32_t slot_ = 0;
};

}  // namespace platform
