#include "platform/settings/DataDirectory.h"

#include <cstdlib>
#include <string>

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

std::filesystem::path DefaultDataDirectory(std::string_view program) {
    if (const auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME"); !dataHome.empty()) {
        return dataHome / program;
    }
    if (const auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / program;
    }
    return std::filesystem::path(".") / (std::string(program) + "-data");
}

}  // namespace platform
