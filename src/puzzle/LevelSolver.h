#pragma once
/// The puzzle's rules without the physics, for proving a level winnable and for planning a player's
/// drops. A level is its queue of pipes (front first), the jellies of the field with their places, and
/// the number of waiting slots.
///
/// The moves: a jelly whose way up is clear (no other jelly of the field stands higher up and less than
/// `kBlockWidth` sideways from it: dragged, it would run into that one and stop) can be dropped, unless
/// it is frozen for more drops than have been made. A jelly
/// of the current pipe's colour goes into the pipe; any other into a free waiting slot, and with every
/// waiting slot taken the level is lost. A full pipe leaves, the next one comes forward and draws in the
/// waiting jellies of its colour (and leaves in turn when they fill it); the level is won when the last
/// pipe has left. The player is taken to wait while a full pipe leaves.
///
///     LevelModel model = LevelModel::FromTemplate(levelRoot, 5);
///     LevelPlan plan = Solve(model);
///     if (plan.verdict == LevelPlan::Verdict::Won) { /* plan.order: the jellies in the order to drop */ }

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/maths/Math.h"
#include "puzzle/JellyColor.h"

namespace platform {
class SceneObject;
}

namespace jelly {

class Jelly;
class SlotManager;

struct LevelModel {
    struct Piece {
        platform::Vec2 place{0, 0};
        JellyColor color = JellyColor::Default;
        /// Frozen: not free until this many drops have been made (from the model's start).
        int frozenForDrops = 0;
        /// Its colour is not shown while another stands in its way. The search knows it all the same
        /// (the level is fixed); the greedy player goes by what it sees.
        bool hiddenColour = false;
    };

    /// The pipes' colours, front first.
    std::vector<JellyColor> pipes;
    std::vector<Piece> jellies;
    int waitingSlots = 5;
    /// The middle of the drop zone: the greedy player takes the nearest jelly first.
    platform::Vec2 dropZone{0, 3.4f};
    /// Where play stands (none of it before the first drop): the jellies the front pipe holds already,
    /// and the colours of the jellies in the waiting row. A full front pipe counts as gone, as it leaves.
    int pipeFill = 0;
    std::vector<JellyColor> waiting;

    /// A jelly higher up than another and nearer to it sideways than this (world units, centre to
    /// centre) stands in its way.
    static constexpr float kBlockWidth = 0.9f;
    /// The largest field the search takes on.
    static constexpr size_t kMaxJellies = 64;

    /// Whether jelly `above` stands in the way of jelly `below`.
    bool Blocks(size_t above, size_t below) const;
    /// The same for two places: `above` is higher up than `below` (more than a row's slack) and nearer
    /// to it sideways than `kBlockWidth`. The game holds a jelly so covered to its place.
    static bool InTheWay(platform::Vec2 above, platform::Vec2 below);

    /// The level in a level template: its pipes queued as the game queues them (rightmost first), its
    /// jellies where they stand; places relative to the template's root.
    static LevelModel FromTemplate(const platform::SceneObject& root, int waitingSlots);
    /// The level in the scene as it stands: the queue of pipes from the current one (with the jellies it
    /// holds), the jellies not placed at the places they go back to, the waiting slots and the jellies in
    /// them. `jellies` receives the scene's field jellies in the model's order.
    static LevelModel FromScene(const SlotManager& slots, std::vector<Jelly*>& jellies);
};

struct LevelPlan {
    enum class Verdict {
        Won,        ///< `order` wins
        Lost,       ///< no order wins (or, for the greedy player, its order lost)
        TooLarge,   ///< more jellies than the search takes on
        Undecided,  ///< the search gave up after its budget of states
    };
    Verdict verdict = Verdict::Lost;
    /// Jelly indexes in the order they are dropped (for a loss by the greedy player: up to the drop that
    /// lost).
    std::vector<size_t> order;
    /// Drops into a pipe or a waiting slot, and of those, drops into a waiting slot.
    int drops = 0;
    int waitingUses = 0;
    /// Distinct states of the field the search went through.
    size_t states = 0;

    bool Won() const { return verdict == Verdict::Won; }
};

/// Searches every order of drops (each field of remaining jellies once) for a win with the fewest
/// waiting-slot uses. Gives up with `Undecided` after `maxStates` distinct fields.
LevelPlan Solve(const LevelModel& model, size_t maxStates = 4'000'000);

/// The same search, ended by the first win it finds (trying the current pipe's colour first, then the
/// jellies nearest the drop zone): proves a level winnable far sooner than `Solve` on a large field, with
/// a plan that may use more waiting slots than the fewest. `Undecided` only when it gave up before any
/// win.
LevelPlan FindWin(const LevelModel& model, size_t maxStates = 4'000'000);

/// The greedy player: a jelly of the current pipe's colour whose way is clear, nearest the drop zone; if
/// there is none, one of the colour of the first pipe after it that has such a jelly. Plays until it
/// wins, loses, or has nothing it wants to take (a loss).
LevelPlan PlayGreedy(const LevelModel& model);

/// Plays `order` under the rules: `Won` when it empties the queue, else `Lost` (a blocked jelly, no room,
/// or pipes left at the end); `order` of the result is the part that was played.
LevelPlan Replay(const LevelModel& model, const std::vector<size_t>& order);

/// The plan a player is given: `Solve`'s, or on a field too large for it to search through, any win
/// `FindWin` finds.
LevelPlan BestPlan(const LevelModel& model);

/// "won", "no winning order", "too large to search" or "undecided".
std::string VerdictName(LevelPlan::Verdict verdict);

}  // namespace jelly
