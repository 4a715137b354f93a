/*
 * Registers the box's edge lengths as a field, after the base collider's own.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/reflection/FieldCodec.h"

namespace platform {

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
    c.Inherit<Collider>();
    c.Field("Size", &BoxCollider::Size);
}

}  // namespace platform
