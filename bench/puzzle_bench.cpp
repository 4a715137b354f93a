// Puzzle benchmarks: whole frames of the game scene as the game runs it, headless on a fixed clock of
// 1/50 s, with the services the executable adds.
//
// - BM_AutoplayLevel5: Level 5 as `jelly --headless --autoplay --frames 824` plays it with the level
//   counter at 5, and as the web page does with `?autoplay&level=5&levels=1&headless`: from the boot
//   scene, the automatic player wins it in 821 frames and the run stops after 824, when it is done.
//   Each iteration is a fresh engine; only the 824 frames are timed. Counters: the milliseconds a frame
//   ("ms_per_frame"), the same without the first frame ("ms_per_play_frame"), which opens the game scene
//   and loads the level, and without the first 100 ("ms_per_frame_after_100"). The page prints the same
//   three figures (bench/web-level5 puts them side by side).
// - BM_LevelFrame: the heaviest level (Level20, the last: 16 pipes, 48 jellies, 9 colours) under the
//   automatic player, so the measured frames drag, carry and place jellies; when the level ends it is
//   opened again, untimed. The "holding" counter is the share of measured frames with a jelly in the
//   player's hand.
// - BM_StressFrame100 against BM_StressPhysics100: a level of 100 jellies in a grid (beyond the visible
//   field) with one pipe, left resting after Play. The first times the whole frame, the second the 3D
//   physics step alone on the same kind of scene; the ratio of their medians is printed at the end.
//   BM_StressFrameOverPhysics100 times both in turn on one scene, for a ratio that machine noise moves
//   less.
// - BM_StressFrame/jellies:N and BM_StressPhysics/jellies:N: the same two for levels of 10, 50, 100 and
//   500 jellies, to see how each grows; the cost per jelly at 500 over that at 10 is printed at the end.
// - BM_StressFrameAsleep/jellies:N and BM_StressPhysicsAsleep/jellies:N: the same scenes once every body
//   has come to rest and the world has put it to sleep.
// - BM_StressPhysicsGrowth/jellies:10-500: the physics step on the smallest and the largest of those
//   levels, awake, stepped in turn by slices of about 40 ms in one run, so that the machine's other load
//   weighs on both alike. Its "growth" counter is the cost a jelly at 500 over that at 10, from the
//   median slices ("growth_fastest" from the fastest ones), and is printed at the end too. Separate runs
//   of the two sizes, seconds apart, move that figure by a fifth on a shared machine.
//
// - BM_SearchMadeLevel60: the level search on levels made past the last template at the ceiling of 60
//   jellies (20 pipes of 9 colours in 10 columns), one counter after the next from 60 on: the search
//   that ends at its first win (`FindWin`), which proves each level before it is shown. Counter: the
//   fields it searched ("fields").
// - BM_SolveMadeLevel60: the search for the fewest waiting-slot uses (`Solve`) on the same levels, until
//   its budget of 4,000,000 fields (it gives up on most fields of 60; the "undecided" counter is the share
//   it gave up on). 400,000 fields in the small run.
// - BM_MakeLevel60: the whole making of such a level from its counter: the draws and the search's proof
//   of each draw, as the worker does it while the level before is played.
//
// Every stress benchmark but the asleep ones keeps all bodies awake (no body may sleep while it runs), so
// every size does the same work per jelly, as a level in play does; the "awake" counter is the share of
// moving bodies awake at the end of the run (1 or 0).
//
// `--bench_small` shrinks the stress levels to 10 jellies (for the smoke test in sanitizer builds); the
// figures that matter are those of a normal run.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/data/AssetStore.h"
#include "platform/input/Input.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/services/CapturingServices.h"
#include "platform/services/Haptics.h"
#include "platform/settings/MemorySettings.h"
#include "platform/tween/Tweens.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "puzzle/LevelGenerator.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "shell/PlaySession.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/SceneManagement.h"
#include "tutorial/TutorialComponents.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

bool smallRun = false;

constexpr double kFrameSeconds = 0.02;
/// The stress level whose whole frame is compared with its physics step.
int RatioJellies() {
    return smallRun ? 10 : 100;
}
std::vector<int> GrowthJellies() {
    if (smallRun) return {10};
    return {10, 50, 100, 500};
}

// --- The game, as the executable sets it up ---------------------------------------------------------

/// An engine on the fixed clock with the executable's services (the outside services capturing their
/// calls), reading `assets`, with the level counter at `level`.
class Game {
public:
    Game(fs::path assets, int level) : level_(level) {
        auto settings = std::make_unique<platform::MemorySettings>();
        settings->SetInt(jelly::SceneManagement::kCounterKey, level);
        platform::EngineOptions options;
        options.assets = std::make_unique<platform::AssetStore>(std::move(assets));
        options.settings = std::move(settings);
        options.clock = std::make_unique<platform::FixedClock>(kFrameSeconds);
        engine = std::make_unique<platform::Engine>(std::move(options));
        // Input first (it is read at the start of the frame), then the worlds in the order they step.
        engine->AddSystem(std::make_unique<platform::Input>());
        world = &engine->AddSystem(std::make_unique<platform::PhysicsWorld3D>());
        engine->AddSystem(std::make_unique<platform::PhysicsWorld2D>());
        engine->AddSystem(std::make_unique<platform::Tweens>());
        engine->AddSystem(std::make_unique<platform::SilentAudioOutput>());
        engine->AddSystem(std::make_unique<platform::Haptics>());
        engine->AddSystem(std::make_unique<platform::CapturingProgressionAnalytics>(calls_));
        engine->AddSystem(std::make_unique<platform::CapturingPublisherAnalytics>(calls_));
        engine->AddSystem(std::make_unique<platform::CapturingSocialService>(calls_));
    }

    /// Opens the game scene at the level counter, runs its first frame, presses Play and runs one more.
    /// Returns an empty string, or what went wrong.
    std::string Start() {
        log_.Clear();
        calls_.clear();
        engine->GetSettings().SetInt(jelly::SceneManagement::kCounterKey, level_);
        if (!engine->OpenScene(jelly::SceneManagement::kGameScene)) {
            return "cannot open the game scene" +
                   (log_.Lines().empty() ? "" : ": " + log_.Lines().back().text);
        }
        engine->RunFrame();
        jelly::GameManager* game = jelly::GameManager::Instance();
        if (game == nullptr) return "the game scene has no game manager";
        game->Play();
        engine->RunFrame();
        if (!game->IsPlaying()) return "Play did not start the level";
        return {};
    }

    std::vector<jelly::Jelly*> Jellies() const { return engine->GetScene().FindAllActive<jelly::Jelly>(); }
    /// Rigid bodies in Bullet's world (jelly points and any others; the centres and anchor holders, which
    /// have no colliders, stay out of it).
    int Bodies() const {
        const btDiscreteDynamicsWorld& bullet = world->GetBulletWorld();
        int bodies = 0;
        for (int i = 0; i < bullet.getNumCollisionObjects(); ++i)
            bodies += btRigidBody::upcast(bullet.getCollisionObjectArray()[i]) != nullptr ? 1 : 0;
        return bodies;
    }

private:
    // The log and the call record outlive the engine that writes to them.
    platform::ScopedLogCapture log_;
    platform::CallRecord calls_;
    int level_;

public:
    std::unique_ptr<platform::Engine> engine;
    platform::PhysicsWorld3D* world = nullptr;
};

// --- Level 5 from the boot scene, as the desktop and the page play it headless ----------------------

void BM_AutoplayLevel5(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // The smoke run plays the first frames only.
    const int frames = smallRun ? 120 : 824;
    constexpr int kSettledAfter = 100;
    double totalMs = 0, firstMs = 0, unsettledMs = 0;
    for (auto _ : state) {
        bench::HeadlessGame game(JELLY_ASSETS_DIR, 5);
        platform::Engine& engine = *game.engine;
        engine.AddSystem(std::make_unique<jelly::PlaySession>());
        auto& player = platform::InputOf(engine).SetSource(std::make_unique<jelly::AutoPlayer>(engine));
        player.SetLevelsToPlay(1);
        if (!engine.OpenScene("Boot")) {
            state.SkipWithError("cannot open the boot scene");
            return;
        }
        const Clock::time_point start = Clock::now();
        Clock::time_point afterFirst = start, settled = start;
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame();
            if (i == 0) afterFirst = Clock::now();
            if (i == kSettledAfter - 1) settled = Clock::now();
        }
        const Clock::time_point end = Clock::now();
        const auto& outcomes = player.GetOutcomes();
        if (!smallRun && (outcomes.size() != 1 || !outcomes.front().won)) {
            state.SkipWithError("the automatic player did not win Level 5");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
        firstMs += std::chrono::duration<double, std::milli>(afterFirst - start).count();
        unsettledMs += std::chrono::duration<double, std::milli>(settled - start).count();
    }
    const double runs = double(state.iterations());
    state.counters["ms_per_frame"] = totalMs / runs / frames;
    state.counters["ms_per_play_frame"] = (totalMs - firstMs) / runs / (frames - 1);
    state.counters["ms_per_frame_after_100"] = (totalMs - unsettledMs) / runs / (frames - kSettledAfter);
}

// --- Whole frames of Level20 under the automatic player ---------------------------------------------

/// Level20 under the automatic player. One session serves every run of the benchmark (the calibration
/// runs and the repetitions), so together they sample the whole level rather than its first seconds
/// over and over.
class LevelSession {
public:
    /// Opens the level (again), presses Play and installs a fresh player, which drives the level from
    /// there; then runs up to the first held jelly (the player pauses briefly after Play), so the frames
    /// that follow are in play. Returns an empty string, or what went wrong.
    std::string Start() {
        if (std::string error = game.Start(); !error.empty()) return error;
        ++attempts;
        platform::InputOf(*game.engine).SetSource(std::make_unique<jelly::AutoPlayer>(*game.engine));
        for (int i = 0; i < 250 && Holding() == 0; ++i) game.engine->RunFrame();
        return {};
    }
    int Holding() const { return jelly::InputManager::Require().GetSelectedJelly() != nullptr ? 1 : 0; }

    Game game{JELLY_ASSETS_DIR, 20};
    int64_t attempts = 0, won = 0;
    size_t jellies = 0;
    int bodies = 0;
};
std::unique_ptr<LevelSession> levelSession;

void BM_LevelFrame(benchmark::State& state) {
    if (!levelSession) {
        levelSession = std::make_unique<LevelSession>();
        if (std::string error = levelSession->Start(); !error.empty()) {
            levelSession.reset();
            state.SkipWithError(error.c_str());
            return;
        }
        levelSession->jellies = levelSession->game.Jellies().size();
        levelSession->bodies = levelSession->game.Bodies();
    }
    LevelSession& session = *levelSession;
    platform::Engine& engine = *session.game.engine;
    int64_t framesHolding = 0;
    for (auto _ : state) {
        engine.RunFrame();
        framesHolding += session.Holding();
        const jelly::GameStatus status = jelly::GameManager::Require().GameStatus;
        if (status == jelly::GameStatus::Win || status == jelly::GameStatus::GameOver) {
            state.PauseTiming();
            session.won += status == jelly::GameStatus::Win ? 1 : 0;
            const std::string error = session.Start();
            state.ResumeTiming();
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
    }
    if (framesHolding == 0) {
        state.SkipWithError("no jelly was held during the measured frames");
        return;
    }
    state.counters["jellies"] = double(session.jellies);
    state.counters["bodies"] = double(session.bodies);
    state.counters["holding"] = benchmark::Counter(double(framesHolding), benchmark::Counter::kAvgIterations);
    state.counters["attempts"] = double(session.attempts);
    state.counters["won"] = double(session.won);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("Level20, automatic player");
}

// --- Stress levels ----------------------------------------------------------------------------------

/// A copy of the assets (the asset store refuses links that lead out of its folder) whose first level
/// template is a grid of `count` jellies under one pipe. Removed with the object.
class StressAssets {
public:
    explicit StressAssets(int count) {
        std::string pattern = (fs::temp_directory_path() / "jelly-puzzle-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        fs::copy(JELLY_ASSETS_DIR, root_, fs::copy_options::recursive);
        std::ofstream(root_ / "LevelData" / "Level1.json") << Level(count).dump(2);
    }
    ~StressAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    StressAssets(const StressAssets&) = delete;
    StressAssets& operator=(const StressAssets&) = delete;
    const fs::path& Root() const { return root_; }

    /// Ten jellies a row under one red pipe (see `bench::GridLevel`).
    static json Level(int count) { return bench::GridLevel(count); }

private:
    fs::path root_;
};

/// Whether the bodies of a stress scene may sleep.
enum class Sleep { Never, Asleep };

/// No body of the world may sleep while one lives: the island pass of Bullet is told that none wants to.
class KeepAwake {
public:
    KeepAwake() { gDisableDeactivation = true; }
    ~KeepAwake() { gDisableDeactivation = false; }
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;
};

/// The stress level of `count` jellies, started and left resting for a second of game time (the jellies
/// settle on their springs and take their colours), nobody touching it. Kept awake, or run on until the
/// world has put every moving body to sleep.
struct StressScene {
    std::unique_ptr<KeepAwake> awake;
    StressAssets assets;
    Game game;
    std::string error;

    StressScene(int count, Sleep sleep)
        : awake(sleep == Sleep::Never ? std::make_unique<KeepAwake>() : nullptr),
          assets(count),
          game(assets.Root(), 1) {
        error = game.Start();
        if (error.empty()) game.engine->RunFrames(50);
        if (error.empty() && int(game.Jellies().size()) != count) error = "the stress level lost jellies";
        if (error.empty() && sleep == Sleep::Asleep) {
            for (int i = 0; i < 500 && AwakeShare() > 0; ++i) game.engine->RunFrame();
            if (AwakeShare() > 0) error = "the stress level did not come to rest";
        }
    }

    /// The share of moving (dynamic) bodies that are awake.
    double AwakeShare() const {
        const btDiscreteDynamicsWorld& bullet = game.world->GetBulletWorld();
        int moving = 0, active = 0;
        for (int i = 0; i < bullet.getNumCollisionObjects(); ++i) {
            const btRigidBody* body = btRigidBody::upcast(bullet.getCollisionObjectArray()[i]);
            if (body == nullptr || body->isStaticOrKinematicObject()) continue;
            ++moving;
            active += body->isActive() ? 1 : 0;
        }
        return moving > 0 ? double(active) / moving : 0;
    }

    void Count(benchmark::State& state) const {
        state.counters["jellies"] = double(game.Jellies().size());
        state.counters["bodies"] = double(game.Bodies());
        state.counters["awake"] = AwakeShare();
        // Pairs of objects whose bounds overlap, whose contacts the world examines every substep.
        state.counters["pairs"] = double(game.world->GetBulletWorld()
                                             .getBroadphase()
                                             ->getOverlappingPairCache()
                                             ->getNumOverlappingPairs());
    }
};

/// The whole frame: physics, every component, routines, tweens.
void StressFrame(benchmark::State& state, int count, Sleep sleep = Sleep::Never) {
    StressScene scene(count, sleep);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const int64_t before = scene.game.engine->GetTime().FrameCount();
    for (auto _ : state) scene.game.engine->RunFrame();
    if (scene.game.engine->GetTime().FrameCount() - before != int64_t(state.iterations())) {
        state.SkipWithError("frames went missing");
        return;
    }
    scene.Count(state);
    state.SetItemsProcessed(state.iterations());
}

/// The 3D world's physics step alone, on the same scene: the step the frame loop makes once a frame.
void StressPhysics(benchmark::State& state, int count, Sleep sleep = Sleep::Never) {
    StressScene scene(count, sleep);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    platform::Engine& engine = *scene.game.engine;
    const float dt = engine.GetTime().FixedDeltaTime();
    for (auto _ : state) scene.game.world->PhysicsStep(engine, dt);
    scene.Count(state);
    state.SetItemsProcessed(state.iterations());
}

/// Both in turn on one scene: each iteration times a whole frame, then a physics step alone. Machine
/// noise then weighs on both alike, which the two separate benchmarks cannot promise; the ratio counter
/// is the frames' time over the steps' time. (The resting scene takes the extra step in its stride.)
void StressFrameOverPhysics(benchmark::State& state, int count) {
    StressScene scene(count, Sleep::Never);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    platform::Engine& engine = *scene.game.engine;
    const float dt = engine.GetTime().FixedDeltaTime();
    Clock::duration frames{}, steps{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        engine.RunFrame();
        const Clock::time_point t1 = Clock::now();
        scene.game.world->PhysicsStep(engine, dt);
        steps += Clock::now() - t1;
        frames += t1 - t0;
    }
    const double frameSeconds = std::chrono::duration<double>(frames).count();
    const double stepSeconds = std::chrono::duration<double>(steps).count();
    if (stepSeconds <= 0) {
        state.SkipWithError("the physics steps took no time");
        return;
    }
    scene.Count(state);
    state.counters["frame_us"] = benchmark::Counter(frameSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["physics_us"] = benchmark::Counter(stepSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = frameSeconds / stepSeconds;
}

/// The growth of the physics step's cost a jelly, measured on two scenes in turn: the smallest and the
/// largest stress level, both awake, stepped by slices of about 40 ms each. The machine's load then
/// weighs on both alike (separate runs of the two benchmarks above, taken seconds apart, move the ratio
/// by a fifth). Each slice starts with a step left untimed, which brings its scene back into the
/// processor's caches, so each size is timed as a game running that level alone runs it. The "growth"
/// counter is the time a jelly at the large size over the time a jelly at the small one.
void StressPhysicsGrowth(benchmark::State& state, int small, int large) {
    StressScene a(small, Sleep::Never), b(large, Sleep::Never);
    for (const StressScene* scene : {&a, &b}) {
        if (!scene->error.empty()) {
            state.SkipWithError(scene->error.c_str());
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    constexpr double kSliceSeconds = 0.04;
    struct Side {
        StressScene& scene;
        int jellies;
        int perSlice = 2;
        std::vector<double> slices;  // microseconds a step, a slice's average
    } sides[2] = {{a, small}, {b, large}};
    auto step = [](Side& side) {
        platform::Engine& engine = *side.scene.game.engine;
        side.scene.game.world->PhysicsStep(engine, engine.GetTime().FixedDeltaTime());
    };
    // How many steps make a slice, from one slice's worth of trial steps.
    for (Side& side : sides) {
        const Clock::time_point t0 = Clock::now();
        int n = 0;
        while (std::chrono::duration<double>(Clock::now() - t0).count() < kSliceSeconds) {
            step(side);
            ++n;
        }
        side.perSlice = std::max(n, 2);
    }
    for (auto _ : state) {
        for (Side& side : sides) {
            step(side);  // back into the caches
            const Clock::time_point t0 = Clock::now();
            for (int i = 1; i < side.perSlice; ++i) step(side);
            side.slices.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() /
                                  (side.perSlice - 1));
        }
    }
    // A slice the machine's other work fell on runs long; the median and the fastest slice are left
    // standing by a few of those.
    auto perJelly = [](Side& side, bool fastest) {
        std::vector<double>& v = side.slices;
        if (v.empty()) return 0.0;
        const auto at = fastest ? v.begin() : v.begin() + std::ptrdiff_t(v.size() / 2);
        std::nth_element(v.begin(), at, v.end());
        return *at / side.jellies;
    };
    const double smallMedian = perJelly(sides[0], false), largeMedian = perJelly(sides[1], false);
    const double smallBest = perJelly(sides[0], true), largeBest = perJelly(sides[1], true);
    if (!(smallMedian > 0) || !(smallBest > 0)) {
        state.SkipWithError("the small scene's steps took no time");
        return;
    }
    state.counters["small_us"] = smallMedian * small;
    state.counters["large_us"] = largeMedian * large;
    state.counters["growth"] = largeMedian / smallMedian;
    state.counters["growth_fastest"] = largeBest / smallBest;
    state.counters["awake"] = std::min(a.AwakeShare(), b.AwakeShare());
}

// --- The ratio --------------------------------------------------------------------------------------

/// The console report, noting the medians (or the only run) of the two stress benchmarks on the way.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            realTime_[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (!run.run_name.args.empty())
                realTime_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
            if (auto ratio = run.counters.find("ratio"); ratio != run.counters.end())
                ratioCounter_[run.run_name.function_name] = ratio->second.value;
            if (auto growth = run.counters.find("growth"); growth != run.counters.end())
                growthCounter_[run.run_name.function_name] = growth->second.value;
        }
    }

    void PrintRatio(const std::string& frame, const std::string& physics, const std::string& paired) const {
        auto f = realTime_.find(frame), p = realTime_.find(physics);
        if (f != realTime_.end() && p != realTime_.end() && p->second > 0) {
            std::printf("%s / %s = %.3f (target: at most 1.3)\n", frame.c_str(), physics.c_str(),
                        f->second / p->second);
        }
        if (auto r = ratioCounter_.find(paired); r != ratioCounter_.end())
            std::printf("%s: frame / physics = %.3f, measured in turn (target: at most 1.3)\n",
                        paired.c_str(), r->second);
    }

    /// The time per jelly of `name` at the largest size over that at the smallest.
    void PrintGrowth(const std::string& name, int small, int large) const {
        auto a = realTime_.find(name + "/jellies:" + std::to_string(small));
        auto b = realTime_.find(name + "/jellies:" + std::to_string(large));
        if (a == realTime_.end() || b == realTime_.end() || a->second <= 0) return;
        std::printf("%s: time per jelly at %d over that at %d = %.3f (target: at most 1.2)\n", name.c_str(),
                    large, small, (b->second / large) / (a->second / small));
    }

    /// The growth counter of the benchmark that steps both sizes in turn.
    void PrintPairedGrowth(const std::string& name) const {
        if (auto g = growthCounter_.find(name); g != growthCounter_.end())
            std::printf("%s: time per jelly, measured in turn = %.3f (target: at most 1.2)\n", name.c_str(),
                        g->second);
    }

private:
    std::map<std::string, double> realTime_;
    std::map<std::string, double> ratioCounter_;
    std::map<std::string, double> growthCounter_;
};

// --- The search on made levels of 60 jellies ----------------------------------------------------------

/// The model of the level made for counter 60 + i % 100 (every one of them has 60 jellies).
jelly::LevelModel MadeModel(int i) {
    const jelly::GeneratedLevel made = jelly::GenerateLevel(60 + i % 100);
    if (!made.Made() || made.jellies.size() != 60) throw std::runtime_error("no made level of 60 jellies");
    return jelly::ModelOf(made, 5);
}

void BM_SearchMadeLevel60(benchmark::State& state) {
    std::vector<jelly::LevelModel> models;
    for (int i = 0; i < 100; ++i) models.push_back(MadeModel(i));
    size_t i = 0, fields = 0, wins = 0;
    for (auto _ : state) {
        const jelly::LevelPlan plan = jelly::FindWin(models[i++ % models.size()]);
        fields += plan.states;
        wins += plan.Won() ? 1 : 0;
        benchmark::DoNotOptimize(plan.order.data());
    }
    if (wins != i) state.SkipWithError("a made level was not proved");
    state.counters["fields"] = benchmark::Counter(double(fields) / double(std::max<size_t>(i, 1)));
}

void BM_SolveMadeLevel60(benchmark::State& state) {
    const size_t budget = smallRun ? 400'000 : 4'000'000;
    size_t i = 0, undecided = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const jelly::LevelModel model = MadeModel(int(i++));
        state.ResumeTiming();
        const jelly::LevelPlan plan = jelly::Solve(model, budget);
        undecided += plan.verdict == jelly::LevelPlan::Verdict::Undecided ? 1 : 0;
        benchmark::DoNotOptimize(plan.order.data());
    }
    state.counters["undecided"] = benchmark::Counter(double(undecided) / double(std::max<size_t>(i, 1)));
}

void BM_MakeLevel60(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const jelly::GeneratedLevel made = jelly::GenerateLevel(60 + i++ % 100);
        if (!made.Made()) state.SkipWithError("no level made");
        benchmark::DoNotOptimize(made.jellies.data());
    }
}

void RegisterBenchmarks() {
    benchmark::RegisterBenchmark("BM_SearchMadeLevel60", BM_SearchMadeLevel60)->Unit(benchmark::kMicrosecond);
    auto* solve = benchmark::RegisterBenchmark("BM_SolveMadeLevel60", BM_SolveMadeLevel60);
    solve->Unit(benchmark::kMillisecond);
    if (smallRun) solve->Iterations(1);
    benchmark::RegisterBenchmark("BM_MakeLevel60", BM_MakeLevel60)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_AutoplayLevel5", BM_AutoplayLevel5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    auto* level = benchmark::RegisterBenchmark("BM_LevelFrame", BM_LevelFrame);
    level->Unit(benchmark::kMicrosecond);
    // Long enough runs to take the player through much of the level.
    if (!smallRun) level->MinTime(2.0);
    const int ratio = RatioJellies();
    benchmark::RegisterBenchmark(("BM_StressFrame" + std::to_string(ratio)).c_str(),
                                 [ratio](benchmark::State& state) { StressFrame(state, ratio); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_StressPhysics" + std::to_string(ratio)).c_str(),
                                 [ratio](benchmark::State& state) { StressPhysics(state, ratio); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_StressFrameOverPhysics" + std::to_string(ratio)).c_str(),
                                 [ratio](benchmark::State& state) { StressFrameOverPhysics(state, ratio); })
        ->Unit(benchmark::kMicrosecond);
    auto* growth = benchmark::RegisterBenchmark(
        "BM_StressFrame", [](benchmark::State& state) { StressFrame(state, int(state.range(0))); });
    growth->ArgName("jellies")->Unit(benchmark::kMicrosecond);
    auto* physicsGrowth = benchmark::RegisterBenchmark(
        "BM_StressPhysics", [](benchmark::State& state) { StressPhysics(state, int(state.range(0))); });
    physicsGrowth->ArgName("jellies")->Unit(benchmark::kMicrosecond);
    auto* asleep = benchmark::RegisterBenchmark("BM_StressFrameAsleep", [](benchmark::State& state) {
        StressFrame(state, int(state.range(0)), Sleep::Asleep);
    });
    asleep->ArgName("jellies")->Unit(benchmark::kMicrosecond);
    auto* physicsAsleep = benchmark::RegisterBenchmark("BM_StressPhysicsAsleep", [](benchmark::State& state) {
        StressPhysics(state, int(state.range(0)), Sleep::Asleep);
    });
    physicsAsleep->ArgName("jellies")->Unit(benchmark::kMicrosecond);
    const std::vector<int> sizes = GrowthJellies();
    if (sizes.size() > 1) {
        const int small = sizes.front(), large = sizes.back();
        benchmark::RegisterBenchmark(
            ("BM_StressPhysicsGrowth/jellies:" + std::to_string(small) + "-" + std::to_string(large)).c_str(),
            [small, large](benchmark::State& state) { StressPhysicsGrowth(state, small, large); })
            ->Unit(benchmark::kMillisecond);
    }
    for (int count : sizes) {
        growth->Arg(count);
        physicsGrowth->Arg(count);
        asleep->Arg(count);
        physicsAsleep->Arg(count);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Our own option first; Google Benchmark rejects arguments it does not know. The console options are
    // noted on the way, for the report that also prints the ratio.
    int kept = 1;
    bool console = true, tabular = false;
    bool colour = isatty(STDOUT_FILENO) != 0;
    auto value = [](const char* argument, const char* flag) -> const char* {
        const size_t length = std::strlen(flag);
        return std::strncmp(argument, flag, length) == 0 && argument[length] == '=' ? argument + length + 1
                                                                                    : nullptr;
    };
    auto yes = [](const char* v) {
        return std::strcmp(v, "true") == 0 || std::strcmp(v, "yes") == 0 || std::strcmp(v, "1") == 0;
    };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bench_small") == 0) {
            smallRun = true;
            continue;
        }
        if (const char* v = value(argv[i], "--benchmark_format")) console = std::strcmp(v, "console") == 0;
        if (const char* v = value(argv[i], "--benchmark_color"); v && std::strcmp(v, "auto") != 0)
            colour = yes(v);
        if (const char* v = value(argv[i], "--benchmark_counters_tabular")) tabular = yes(v);
        argv[kept++] = argv[i];
    }
    argc = kept;
    jelly::RegisterPuzzleComponents();
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();  // the first level's hint
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterBenchmarks();
    if (console) {
        RatioReporter reporter(benchmark::ConsoleReporter::OutputOptions(
            (colour ? benchmark::ConsoleReporter::OO_Color : 0) |
            (tabular ? benchmark::ConsoleReporter::OO_Tabular : 0)));
        benchmark::RunSpecifiedBenchmarks(&reporter);
        levelSession.reset();
        const std::string n = std::to_string(RatioJellies());
        reporter.PrintRatio("BM_StressFrame" + n, "BM_StressPhysics" + n, "BM_StressFrameOverPhysics" + n);
        const std::vector<int> sizes = GrowthJellies();
        for (const char* name : {"BM_StressFrame", "BM_StressPhysics", "BM_StressPhysicsAsleep"})
            reporter.PrintGrowth(name, sizes.front(), sizes.back());
        reporter.PrintPairedGrowth("BM_StressPhysicsGrowth/jellies:" + std::to_string(sizes.front()) + "-" +
                                   std::to_string(sizes.back()));
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    levelSession.reset();
    benchmark::Shutdown();
    return 0;
}
