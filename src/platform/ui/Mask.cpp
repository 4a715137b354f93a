/*
 * Registers the mask's two settings as fields under their own names.
 */
#include "platform/ui/Mask.h"

#include "platform/core/reflection/FieldCodec.h"

namespace platform {

void Mask::Describe(ClassBuilder<Mask>& c) {
    c.Field("Inverted", &Mask::Inverted).Field("ShowMaskGraphic", &Mask::ShowMaskGraphic);
}

}  // namespace platform
