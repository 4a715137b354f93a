/*
 * Throws the error for an empty `Ref`, outside the template.
 */
#include "platform/core/Ref.h"

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace platform::detail {

// `type` is the reference's declared type, as no target exists to ask.
void ThrowEmptyReference(const std::type_info& type) {
    throw EmptyReferenceError("a reference to a " + ReadableTypeName(type) +
                              " is empty: it was never set, or what it named was destroyed");
}

}  // namespace platform::detail
