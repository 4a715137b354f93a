#pragma once
/// Scene data as text a person can read and diff: two-space indents, short lists of numbers on one
/// line, and an object's identity (id, name, type) before its details, its components and children last.

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

std::string ToReadableText(const nlohmann::json& document);

}  // namespace platform
