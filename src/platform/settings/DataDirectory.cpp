#include "platform/settings/DataDirectory.h"

#include <cstdlib>

namespace platform {
namespace {

// The variable's value as a path when it is set to an absolute path, else empty.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
    if (const auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME"); !dataHome.empty()) {
        return dataHome / "jelly";
    }
    if (const auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / "jelly";
    }
    return std::filesystem::path(".") / "jelly-data";
}

}  // namespace platform
