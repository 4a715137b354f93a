/*
 * Enters the spring in the physics world when the component joins and takes it out when it leaves.
 * The joint holds only the settings; the world applies the springs at each substep.
 */
#include "platform/physics/SpringJoint.h"

#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/PhysicsWorld3D.h"

namespace platform {

// Once the base destructor runs, this class's `Leave` can no longer be reached.
SpringJoint::~SpringJoint() {
    LeaveService();
}

void SpringJoint::Join(PhysicsWorld3D& world) {
    world.AddSpring(*this);
}

void SpringJoint::Leave(PhysicsWorld3D& world) {
    world.RemoveSpring(*this);
}

}  // namespace platform

namespace platform {

void SpringJoint::Describe(ClassBuilder<SpringJoint>& c) {
    c.Field("ConnectedBody", &SpringJoint::ConnectedBody);
    c.Field("Spring", &SpringJoint::Spring).AtLeast(0).Field("Damper", &SpringJoint::Damper).AtLeast(0);
    c.Field("MinDistance", &SpringJoint::MinDistance).AtLeast(0);
    c.Field("MaxDistance", &SpringJoint::MaxDistance).AtLeast(0);
    c.Field("Anchor", &SpringJoint::Anchor).Field("ConnectedAnchor", &SpringJoint::ConnectedAnchor);
}

}  // namespace platform
