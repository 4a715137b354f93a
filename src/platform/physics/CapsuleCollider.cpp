/*
 * Registers the capsule's fields on top of the base collider's.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/reflection/FieldCodec.h"

namespace platform {

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    c.Inherit<Collider>();
    c.Field("Radius", &CapsuleCollider::Radius).AtLeast(0);
    c.Field("Height", &CapsuleCollider::Height).AtLeast(0);
    // Only the lower end is bounded here; MakeShape clamps to 0..2.
    c.Field("Direction", &CapsuleCollider::Direction).AtLeast(0);
}

}  // namespace platform
