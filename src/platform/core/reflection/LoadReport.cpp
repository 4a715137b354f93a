/*
 * Logs loading errors that do not stop the load, worded as a `DataError` would be, and formats
 * numbers as text.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"

namespace platform {

void LoadContext::Report(const std::string& message) const {
    Log::Error(DataError(file_, Pointer(), message, ObjectPath()).what());
}

namespace detail {
std::string NumberText(double value) {
    char text[32];
    // Ten significant digits without trailing zeros: 0.50 becomes "0.5".
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}
}  // namespace detail

}  // namespace platform
