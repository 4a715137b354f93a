#pragma once
/// Levels made from the level counter, for the counters past the last level template. A level is laid
/// out as the templates are (jellies in columns, the queue of pipes going off to the left) and grows
/// with the counter up to a ceiling (`GrowthFor`). It is drawn from a seed of the counter: first an
/// intended play (mostly the front pipe's colour, now and then a later pipe's, which waits), then that
/// play dealt into the columns top down, so the play is possible. A few jellies are then frozen, each for
/// no more drops than come before it in the intended play, and a few below the top of their column hide
/// their colour. The level search (`FindWin`) must then
/// prove the level winnable within a bound of states; a level it cannot prove is drawn again from the
/// counter's next seed. The draws use the engine's own seeded generator,
/// so a counter gives the same level on every machine.
///
///     GeneratedLevel made = GenerateLevel(42);
///     if (made.Made()) { nlohmann::json level = LevelDocument(made); /* a level template's data */ }

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "puzzle/JellyColor.h"
#include "puzzle/LevelSolver.h"

namespace jelly {

/// How large and how hard the level of one counter is.
struct LevelGrowth {
    int pipes = 0;
    int colours = 0;
    int columns = 0;
    int rows = 0;
    /// In percent: how often the intended play takes a later pipe's colour, which waits (more of them
    /// bury more jellies of the front pipes under later colours).
    int waitPercent = 0;
    /// How many jellies are frozen (for a few drops) and how many hide their colour under others.
    int frozen = 0;
    int hidden = 0;

    int Jellies() const { return pipes * 3; }
};

/// The size of the level for `counter` (from 1). It follows the templates' rise up to counter 20 (16
/// pipes of 9 colours, 8 columns of 6), then adds a pipe every 8 counters and 5 points of `waitPercent`
/// every 10 until it levels off at 20 pipes (60 jellies in 10 columns of 6) and 50 percent. Frozen
/// jellies come in at counter 6 and hidden ones at 11, one at first and one more every 5 counters up to
/// three of each.
LevelGrowth GrowthFor(int counter);

struct GeneratorOptions {
    /// The waiting slots of the game scene.
    int waitingSlots = 5;
    /// The bound on the level search for one draw (distinct fields searched).
    size_t maxStates = 300'000;
};

struct GeneratedLevel {
    int counter = 0;
    LevelGrowth growth;
    /// Which of the counter's seeds gave the level (from 0), and the seed.
    int attempt = -1;
    uint64_t seed = 0;
    /// The pipes' colours, front first, and the jellies where they stand (relative to the level's root).
    std::vector<JellyColor> pipes;
    std::vector<LevelModel::Piece> jellies;
    /// The search's proof: a winning order of drops.
    LevelPlan plan;
    /// Distinct fields searched over all the draws, rejected ones included.
    size_t statesSearched = 0;

    /// Whether a level was made (false only when no seed of the counter gave a level the search proves).
    bool Made() const { return attempt >= 0; }
};

/// Draws after which the counter gives up.
inline constexpr int kMaxAttempts = 200;

/// The seed of a counter's `attempt`-th draw.
uint64_t LevelSeed(int counter, int attempt);

/// The level for `counter` (see the top of this file). Touches no scene object: safe on any thread.
GeneratedLevel GenerateLevel(int counter, const GeneratorOptions& options = {});

/// The level as the search sees it.
LevelModel ModelOf(const GeneratedLevel& level, int waitingSlots);

/// The level as the data of a level template ("LevelData/Level<n>" in form): a root named
/// "Level<counter>" with its `Level` component and centre point, the pipes and the jellies copied from
/// the asset templates "Templates/Pipe" and "Templates/Jelly" with their colours.
nlohmann::json LevelDocument(const GeneratedLevel& level);

}  // namespace jelly
