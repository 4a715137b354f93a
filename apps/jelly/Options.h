#pragma once
/// The command line of the game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jelly {

struct Options {
    bool headless = false;
    /// Stop after this many frames; run until asked to quit when absent.
    std::optional<int64_t> frames;
    /// Every frame lasts this long (seconds) instead of following the wall clock.
    std::optional<double> fixedDt;
    /// The scene to open instead of the boot scene.
    std::string scene;
    std::string dataDir;
    std::string assets;
    std::optional<uint64_t> seed;
    /// Where to write the loaded scene after the last frame.
    std::string dump;
    /// Buttons to press, by the name of their scene object, each at the first frame it is switched on.
    std::vector<std::string> presses;
    /// Let the automatic player play the levels in order, headless.
    bool autoplay = false;
    /// With --autoplay: drop jellies of the wrong colour first.
    bool careless = false;
    /// Check every level template and let the automatic player try each one.
    bool checkLevels = false;
    /// Write a PNG of the last frame drawn to this file (in the window).
    std::string screenshot;
    /// The window's size in pixels (headless: the screen size the game lays itself out for).
    int width = 720;
    int height = 1280;
};

/// Parses the command line. Returns the exit code to stop with (0 after --help) when the program should
/// not run, having printed what was wrong.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace jelly
