#pragma once
/// A spring between an anchor on this object's rigid body and an anchor on another body, or a fixed
/// point in the world.
///
/// While the anchors are between `MinDistance` and `MaxDistance` apart the spring is slack. Beyond,
/// it pulls them back (pushes them apart below `MinDistance`) with `Spring` × the excess plus `Damper` ×
/// their relative speed along the line between them. The force is applied by the world at every
/// substep, integrated implicitly (the ends' speeds at the end of the substep decide it), which keeps
/// stiff springs stable at a few substeps a step.

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/ServiceMember.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/RigidBody.h"

namespace platform {

class SpringJoint : public ServiceMember<PhysicsWorld3D> {
public:
    ~SpringJoint() override;

    /// The other end; none ties the spring to the world point `ConnectedAnchor`. While the body named
    /// here is switched off or destroyed the spring is slack.
    Ref<RigidBody> ConnectedBody;
    /// Stiffness in newtons per metre of excess.
    float Spring = 10;
    /// Damping in newtons per metre per second of relative speed along the spring.
    float Damper = 0.2f;
    /// The slack range of the distance between the anchors.
    float MinDistance = 0;
    float MaxDistance = 0;
    /// The spring's end on this body, in this object's local space.
    Vec3 Anchor{0, 0, 0};
    /// The other end, in the connected body's local space, or in world space when there is none.
    Vec3 ConnectedAnchor{0, 0, 0};

    static void Describe(ClassBuilder<SpringJoint>& c);

    /// Ties the spring to `body`, or to the world point `ConnectedAnchor` when none.
    void SetConnectedBody(Ref<RigidBody> body) {
        ConnectedBody = body.Get() != nullptr ? body : Ref<RigidBody>();
    }

private:
    friend class PhysicsWorld3D;
    void Join(PhysicsWorld3D& world) override;
    void Leave(PhysicsWorld3D& world) override;

    uint32_t slot_ = 0;
};

}  // namespace platform
