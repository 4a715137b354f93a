/*
 * Describes the sphere's radius, bounded below by 0, on top of what `Collider` describes.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/reflection/FieldCodec.h"

namespace platform {

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    c.Inherit<Collider>();
    c.Field("Radius", &SphereCollider::Radius).AtLeast(0);
}

}  // namespace platform
