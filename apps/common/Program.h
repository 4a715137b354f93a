#pragma once
/// What every program of the project does around the engine: finding the asset folder, stopping
/// cleanly on a signal, opening the stored settings, the window and its renderer, adding the engine's
/// services in their order, and writing the dump and the screenshot at the end.

#include <filesystem>
#include <memory>
#include <string>

#include "common/RunOptions.h"
#include "platform/core/engine/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/settings/FileSettings.h"
#include "platform/settings/StoredSettings.h"
#include "platform/window/Window.h"

namespace apps {

/// The exit status of a run whose progress could not be saved.
constexpr int kNotSavedStatus = 4;

/// The first Ctrl+C or termination request stops the program at the next safe point (between frames,
/// or between the objects of a load); a second one ends it at once, with 128 + the signal's number,
/// saying so after `program`'s name.
void InstallSignalHandlers(const std::string& program);

/// How a run ends: a stop asked for by a signal gives 128 + its number and a line saying so; progress
/// that could not be saved is said at the end and gives kNotSavedStatus unless a signal stopped the run.
int Finish(const std::string& program, int status, const platform::FileSettings* settings);

/// The asset folder: the one given, else the one beside the executable, else `fallback` (the source
/// tree's).
std::filesystem::path FindAssets(const std::string& given, const char* argv0,
                                 const std::filesystem::path& fallback);

/// Writes the scene as scene data to `file` (through a temporary file); logs and returns false when it
/// cannot.
bool WriteDump(const platform::Scene& scene, const std::filesystem::path& file);

/// The stored settings: in memory when `dataDir` is empty, else the settings file there, which `stored`
/// is pointed at so that the end of the run can ask whether everything was saved.
std::unique_ptr<platform::StoredSettings> OpenSettings(const std::filesystem::path& dataDir,
                                                       const platform::FileSettings*& stored);

/// Adds the engine's services in their order (`platform::AddEngineServices`), with input from the devices
/// and sound from the mixer when `sound` and it opens (else silent). A program adds its own services
/// after these, and the renderer and the window last.
void AddEngineServices(platform::Engine& engine, const std::string& program, bool sound);

/// The window and its renderer, when both opened.
struct Display {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
};
/// A window when asked for one (not `headless`) and a display is there; else none, saying why, and the
/// screen is taken to be of the size in `options`.
Display OpenDisplay(const std::string& program, bool headless, const platform::WindowOptions& options);

/// Adds the renderer and then the window (which shows the picture, and goes last); returns the renderer
/// for the screenshot, or null when headless.
platform::GlRenderer* AddDisplay(platform::Engine& engine, Display display);

/// Draws the last frame again and writes it to `file` as a PNG; nothing when `file` is empty. Returns
/// the exit status: 1 when the picture cannot be written.
int WriteScreenshot(const std::string& program, platform::Engine& engine, platform::GlRenderer* renderer,
                    const std::string& file);
/// The screenshot of `options` and, with it, its labels file (--labels): where each text of the scene is
/// drawn in the picture. Returns the exit status: 1 when either cannot be written.
int WriteScreenshot(const std::string& program, platform::Engine& engine, platform::GlRenderer* renderer,
                    const RunOptions& options);

/// Runs `scene` as the options say and ends the run: the buttons of --press are pressed by name (with the
/// pointer, at their middle, once they show: see ScriptedPresses), a
/// headless run prints every screen text as it is written ("text NAME: TEXT"), the loop keeps to 60
/// frames a second on the wall clock, --frames stops it, and at the end come the dump, the screenshot
/// and `Finish`. Returns the exit status.
int RunScene(const std::string& program, platform::Engine& engine, const RunOptions& options,
             const std::string& scene, platform::GlRenderer* renderer, const platform::FileSettings* stored);

}  // namespace apps
