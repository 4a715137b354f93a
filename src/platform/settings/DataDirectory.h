#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

/// The folder where a program keeps the player's data (stored settings, progress); `program` is the
/// folder's name ("jelly" for the game, "jelly-samples" for the tutorial samples).
///
/// `$XDG_DATA_HOME/<program>` when XDG_DATA_HOME is set to an absolute path; otherwise
/// `$HOME/.local/share/<program>` when HOME is set to an absolute path; otherwise `./<program>-data`.
/// The folder is not created here.
std::filesystem::path DefaultDataDirectory(std::string_view program = "jelly");

}  // namespace platform
