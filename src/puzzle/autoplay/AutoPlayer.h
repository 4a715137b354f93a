#pragma once
/// A player made of code, for headless runs, tests and benchmarks. As the input source of the engine it
/// works the game through the same pointer a person uses: it presses on a jelly's point through the
/// camera, drags over frames towards the drop zone and lets go once the jelly has found its place. It
/// presses the menu's buttons by name ("Play", then "Next" after each win).
///
///     auto& player = input.SetSource(std::make_unique<AutoPlayer>(engine));
///     player.SetLevelsToPlay(5);
///
/// The sensible player plays each level by the plan that the level search (`Solve`, or `FindWin` on a
/// field too large for it) finds when "Play" is pressed: the jellies in the planned order, each dragged up
/// out of its column first and then to the drop zone, waiting while a full pipe leaves. Where there is no
/// plan (a level too large to search, or one that cannot be won) it takes a jelly of the current pipe's
/// colour, nearest to the drop zone first, leads it round the others on the shortest way out (jellies are
/// solid to each other), leaves alone a jelly that is boxed in or has another above it, and uses the
/// waiting row only when the field has no jelly of that colour. The careless player drops whatever is not
/// of the current colour first, and fills the row.
///
/// It presses where a person would: at a random spot (from a fixed seed) of the jelly's drawn body, not
/// at a ball's centre. Where the drop zone takes jellies on release, it lets go once the jelly's middle is
/// over the zone, and waits for the zone to take it.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/input/InputSource.h"
#include "puzzle/LevelSolver.h"

namespace platform {
class Engine;
}

namespace jelly {

class Jelly;
class JellyPoint;

class AutoPlayer final : public platform::InputSource {
public:
    enum class Style { Sensible, Careless };

    /// How one level attempt ended, counted from the press of "Play".
    struct Outcome {
        int level = 0;
        bool won = false;
        int64_t frames = 0;
        double seconds = 0;
        /// Jellies dropped into a pipe or a waiting slot.
        int drops = 0;

        /// "level 3: won in 512 frames (10.24 s of game time, 12 drops)".
        std::string Describe() const;
    };

    explicit AutoPlayer(platform::Engine& engine, Style style = Style::Sensible)
        : engine_(engine), style_(style) {}

    /// Stops after this many outcomes (or at the first loss); 0 plays on for ever.
    void SetLevelsToPlay(int count) { levelsToPlay_ = count; }
    /// Called with each outcome as it happens.
    void SetOutcomeListener(std::function<void(const Outcome&)> listener) {
        onOutcome_ = std::move(listener);
    }
    /// What the sensible player plays by: `BestPlan` (`Solve`, or `FindWin` when it gives up) unless told
    /// otherwise (a test may hand it the greedy player's order, `PlayGreedy`). A plan that is not a win is
    /// played up to where it ends.
    using Planner = std::function<LevelPlan(const LevelModel&)>;
    void SetPlanner(Planner planner) { planner_ = std::move(planner); }
    /// The plan of the level under way, as the planner gave it.
    const LevelPlan& GetPlan() const { return planned_; }
    const std::vector<Outcome>& GetOutcomes() const { return outcomes_; }
    /// Whether it has stopped: the levels asked for are played, or one was lost.
    bool IsDone() const { return done_; }
    /// Whether a level is under way: "Play" was pressed and the level has not ended yet.
    bool IsInLevel() const { return playing_; }
    /// Game seconds since the level under way started, or since the last outcome.
    double SecondsInLevel() const;

    void BeginFrame() override;
    platform::PointerState ReadPointer() const override { return pointer_; }
    float ReadAxis(std::string_view) const override { return 0; }

    /// The speed of the finger across the play field, in world units per second.
    static constexpr float kFingerSpeed = 14;
    /// A drag that has not placed its jelly by then is given up.
    static constexpr double kDragPatience = 3.0;
    /// A planned jelly is lifted this far above the highest jelly of the field before it heads for the
    /// drop zone.
    static constexpr float kClearance = 1.0f;

private:
    enum class Phase { Idle, Pressed, Dragging, LettingGo };

    void Play();
    void Drive();
    bool PressButton(const std::string& name);
    Jelly* ChooseJelly() const;
    /// The way for `j`'s centre from where it is to the drop zone round the other jellies, as points to
    /// lead it through; empty when it is boxed in.
    std::vector<platform::Vec3> WayOut(const Jelly& j) const;
    /// A random spot of `j`'s drawn body.
    platform::Vec3 PressPoint(const Jelly& j);
    /// The next jelly of the plan not yet placed; none when there is no plan or it is played out.
    Jelly* NextPlanned();
    void Release(double pause);
    platform::Vec2 ScreenPoint(platform::Vec3 world) const;

    platform::Engine& engine_;
    Style style_;
    platform::PointerState pointer_;
    Phase phase_ = Phase::Idle;
    platform::Ref<Jelly> target_;
    platform::Vec3 finger_{0, 0, 0};
    std::vector<platform::Vec3> way_;
    size_t wayStep_ = 0;
    std::mt19937 random_{17};
    // The plan of the level under way, and where a planned jelly's drag turns from going up its column
    // towards the drop zone (the height above the field).
    Planner planner_ = BestPlan;
    LevelPlan planned_;
    std::vector<platform::Ref<Jelly>> plan_;
    size_t planStep_ = 0;
    float clearHeight_ = 0;
    // The field's leftmost and rightmost jelly places.
    float fieldLeft_ = 0, fieldRight_ = 0;
    double phaseStart_ = 0;
    double resumeAt_ = 0;
    // Jellies whose drag failed, with the time until which they are left alone.
    std::map<const Jelly*, double> resting_;

    bool playing_ = false;
    bool done_ = false;
    int levelsToPlay_ = 0;
    int64_t levelStartFrame_ = 0;
    double levelStartTime_ = 0;
    int drops_ = 0;
    double nextPressAt_ = -1;
    std::vector<Outcome> outcomes_;
    std::function<void(const Outcome&)> onOutcome_;
};

}  // namespace jelly
