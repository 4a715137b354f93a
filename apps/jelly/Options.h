#pragma once
/// The command line of the game: the options every program shares, and the automatic player's.

#include <optional>
#include <string>
#include <utility>

#include "common/PlannedInput.h"
#include "common/RunOptions.h"

namespace jelly {

struct Options : apps::RunOptions {
    /// Let the automatic player play the levels in order, headless.
    bool autoplay = false;
    /// With --autoplay: drop jellies of the wrong colour first.
    bool careless = false;
    /// Check every level template and let the automatic player try each one.
    bool checkLevels = false;
    /// With --check-levels: check the levels made for these counters (first, last) instead of the
    /// templates.
    std::optional<std::pair<int, int>> counters;
    /// With --autoplay: stop after the first frame on which the scene object of this name is shown (see
    /// `Shown` in main.cpp).
    std::string until;
    /// The pointer and axis steps of --pointer-* and --axis.
    apps::PlanOptions plan;
};

/// Parses the command line. Returns the exit code to stop with (0 after --help) when the program should
/// not run, having printed what was wrong.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace jelly
