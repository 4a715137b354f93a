/*
 * Registers the outline's settings by name for the class registry, with a lower bound of zero on
 * the width.
 */
#include "platform/render/Outline.h"

#include "platform/core/FieldCodec.h"

namespace platform {

void Outline::Describe(ClassBuilder<Outline>& c) {
    c.Field("Mode", &Outline::Mode)
        .Field("OutlineColor", &Outline::OutlineColor)
        .Field("OutlineWidth", &Outline::OutlineWidth)
        .AtLeast(0);
}

}  // namespace platform
