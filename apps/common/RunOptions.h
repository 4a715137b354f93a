#pragma once
/// The command-line options every program of the project shares: where it runs (window or headless),
/// for how long and on which clock, which scene, where its data and assets are, the seed, the dump and
/// the screenshot, the window's size, and the buttons to press by name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace apps {

struct RunOptions {
    bool headless = false;
    /// Stop after this many frames; run until asked to quit when absent.
    std::optional<int64_t> frames;
    /// Every frame lasts this long (seconds) instead of following the wall clock.
    std::optional<double> fixedDt;
    /// The scene to open instead of the program's first one.
    std::string scene;
    std::string dataDir;
    std::string assets;
    std::optional<uint64_t> seed;
    /// Where to write the loaded scene after the last frame.
    std::string dump;
    /// Buttons to press, by the name of their scene object, in turn: each with the pointer at its middle,
    /// once it is drawn and takes presses.
    std::vector<std::string> presses;
    /// A plan of the run to play and check (see Plan.h).
    std::string plan;
    /// Write a PNG of the last frame drawn to this file (in the window).
    std::string screenshot;
    /// With the screenshot: write where each text is drawn in it to this file (JSON).
    std::string labels;
    /// The window's size in pixels (headless: the screen size the program lays itself out for).
    int width = 720;
    int height = 1280;
    /// The language of the texts for this run ("de"), instead of the stored or the system's one.
    std::string language;
    /// Write the texts of each tutorial step to the terminal, to be read aloud.
    bool narrate = false;
    /// Open the running scene again whenever a file of the asset folder changes.
    bool watch = false;
};

/// What the shared options say that differs from program to program.
struct RunOptionTexts {
    std::string frames;
    std::string scene;
    std::string dataDir;
};

/// Adds --headless, --frames, --fixed-dt, --scene, --data-dir, --assets, --seed, --dump, --press, --plan,
/// --language, --narrate and --watch.
void AddRunOptions(CLI::App& app, RunOptions& options, const RunOptionTexts& texts);
/// Adds --screenshot and --labels (given last in the help, after a program's own options).
void AddScreenshotOption(CLI::App& app, RunOptions& options);
/// Adds --size WxH (each 64 to 16384 pixels), which sets `width` and `height`.
void AddSizeOption(CLI::App& app, RunOptions& options);

/// Parses the command line. Returns the exit code to stop with (0 after --help) when the program should
/// not run, having printed what was wrong, prefixed with `program`.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const std::string& program);

}  // namespace apps
