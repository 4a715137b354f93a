#include "platform/core/objects/Ref.h"

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/FieldCodec.h"

namespace platform::detail {

void ThrowEmptyReference(const std::type_info& type) {
    throw EmptyReferenceError("a reference to a " + ReadableTypeName(type) +
                              " is empty: it was never set, or what it named was destroyed");
}

}  // namespace platform::detail
