#pragma once
/// The tutorial system's one log: every line is the system's banner, a line feed and the message in the
/// colour of its kind, written to the engine log at information level, and only while the tutorial
/// manager's debug mode is on.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/reflection/ClassRegistry.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

enum class DebugType : int32_t { None = 0, Normal = 1, Info = 2, Successful = 3, Error = 4 };

/// The colour code of `type` ("00D2FF" for `Info`), empty for `None` and any other value.
std::string_view ColourCodeOf(DebugType type);

/// The text of one log line: the banner, a line feed, and `message` in the colour of `type`.
std::string FormatDebugLine(std::string_view message, DebugType type);

/// Writes the line to the engine log at information level, pointing at `context` when given; nothing
/// when `debugMode` is off. The tutorial manager's `DebugLog` calls this with its own switch.
void WriteDebugLine(bool debugMode, std::string_view message, const platform::SceneObject* context,
                    DebugType type);

}  // namespace QUORVANT::TUTORIAL_SYSTEM

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::DebugType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::DebugType;
    static constexpr std::array<std::pair<E, const char*>, 5> values = {{{E::None, "None"},
                                                                         {E::Normal, "Normal"},
                                                                         {E::Info, "Info"},
                                                                         {E::Successful, "Successful"},
                                                                         {E::Error, "Error"}}};
};
