#pragma once

#include <filesystem>

namespace platform {

/// The folder where the game keeps the player's data (stored settings, progress).
///
/// `$XDG_DATA_HOME/jelly` when XDG_DATA_HOME is set to an absolute path; otherwise
/// `$HOME/.local/share/jelly` when HOME is set to an absolute path; otherwise `./jelly-data`.
/// The folder is not created here.
std::filesystem::path DefaultDataDirectory();

}  // namespace platform
