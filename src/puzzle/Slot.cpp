/*
 * Describes the slot to the reflection system without fields or operations.
 */
#include "puzzle/Slot.h"

#include "platform/core/reflection/FieldCodec.h"
#include "puzzle/Jelly.h"

namespace jelly {

void Slot::Describe(platform::ClassBuilder<Slot>&) {}

}  // namespace jelly
