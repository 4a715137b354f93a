#pragma once
/// A whole program in one call: the shared command line (RunOptions, the input plan, --size and the
/// screenshot) with the program's own options, the asset folder, the program's components, the
/// signals, the stored settings, the window, the engine with its services in their order (the engine's,
/// the program's, then the renderer and the window), the scene's run, and the dump, the screenshot and
/// the end of the run.
///
///     int main(int argc, char** argv) {
///         return apps::RunProgram({.name = "mygame", .about = "My game.", .firstScene = "Title",
///                                  .assets = MYGAME_ASSETS, .registerComponents = RegisterMyComponents},
///                                 argc, argv);
///     }

#include <filesystem>
#include <functional>
#include <string>

#include "common/RunOptions.h"

namespace CLI {
class App;
}
namespace platform {
class Engine;
}

namespace apps {

struct ProgramSpec {
    /// The program's name: in its messages, and the folder of its stored settings
    /// ($XDG_DATA_HOME/NAME or ~/.local/share/NAME) unless `dataFolder` says otherwise.
    std::string name;
    /// The first line of --help.
    std::string about;
    /// The scene opened when --scene does not name one.
    std::string firstScene;
    /// The scenes --scene may name, for its help ("A, B, C"); may be empty.
    std::string scenes;
    /// The window's title; the name when empty.
    std::string title;
    /// The asset folder when --assets gives none and there is none beside the executable.
    std::filesystem::path assets;
    std::string dataFolder;
    /// Makes the program's component classes known to scene data (before anything is loaded).
    std::function<void()> registerComponents;
    /// Adds the program's own options to its command line.
    std::function<void(CLI::App&)> addOptions;
    /// Adds the program's own services, after the engine's and before the renderer and the window.
    std::function<void(platform::Engine&)> addServices;
};

/// Runs the program as `spec` and its command line say, and returns its exit status: 0 when the run
/// ends as asked, 1 when a scene cannot be opened, 2 for a bad command line, 4 when progress could not
/// be saved, 128 + the signal when one stops it.
int RunProgram(const ProgramSpec& spec, int argc, char** argv);

}  // namespace apps
