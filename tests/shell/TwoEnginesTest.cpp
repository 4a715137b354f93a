// Two engines in one process, each running the game scene: each reaches its own managers, tutorial
// manager, screen size and timed routines, also while their frames interleave.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ShellFixture.h"
#include "platform/core/time/Routine.h"
#include "platform/render/Screen.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/SceneManagement.h"
#include "tutorial/TutorialManager.h"

namespace jelly::test {
namespace {

using QUORVANT::TUTORIAL_SYSTEM::TutorialManager;

/// What a component of one engine reaches through the game's look-ups in one of its frames.
struct Seen {
    SceneManagement* levels;
    GameManager* game;
    DataManager* data;
    TutorialManager* tutorial;
    platform::Vec2 screen;
};

class Probe : public platform::Component {
public:
    std::vector<Seen> seen;
    int wakes = 0;

    void OnEveryFrame() override {
        seen.push_back({SceneManagement::Instance(), GameManager::Instance(), DataManager::Instance(),
                        TutorialManager::Instance.Get(), platform::Screen::Size()});
    }
    platform::Routine Tick(float seconds) {
        for (;;) {
            co_await platform::WaitSeconds(seconds);
            ++wakes;
        }
    }
};

/// One engine set up as the game's program sets it up, with its level counter at `level`.
struct Game {
    Game(int level, double secondsPerFrame) : engine(Options(level, secondsPerFrame)) {
        AddPlayServices(engine);
        engine.AddSystem(std::make_unique<platform::SilentAudioOutput>());
        engine.AddSystem(std::make_unique<platform::Haptics>());
        engine.AddSystem(std::make_unique<platform::CapturingProgressionAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingPublisherAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingSocialService>(calls));
        engine.AddSystem(std::make_unique<LevelWorkshop>());
    }
    static platform::EngineOptions Options(int level, double secondsPerFrame) {
        platform::EngineOptions options = ShellEngineOptions();
        options.clock = std::make_unique<platform::FixedClock>(secondsPerFrame);
        auto settings = std::make_unique<platform::MemorySettings>();
        settings->SetInt(SceneManagement::kCounterKey, level);
        options.settings = std::move(settings);
        return options;
    }

    platform::CallRecord calls;
    platform::Engine engine;
    Probe* probe = nullptr;
    platform::RoutineHandle tick;
};

class TwoEnginesTest : public ::testing::Test {
protected:
    platform::ScopedLogCapture log;
};

// Both levels carry a tutorial manager of their own (the first-time hint of a new kind of jelly, on from the
// level's start), so each engine has one.
TEST_F(TwoEnginesTest, EachEngineReachesItsOwnManagersScreenAndRoutines) {
    struct Shape {
        int level;
        double secondsPerFrame;
        int width, height;
        float tick;
    };
    const Shape shapes[2] = {{11, 0.02, 720, 1280, 0.1f}, {6, 0.05, 1280, 720, 0.15f}};
    std::unique_ptr<Game> games[2];
    for (int i = 0; i < 2; ++i) games[i] = std::make_unique<Game>(shapes[i].level, shapes[i].secondsPerFrame);
    for (int i = 0; i < 2; ++i) {
        platform::Engine& engine = games[i]->engine;
        ASSERT_TRUE(engine.OpenScene(SceneManagement::kGameScene))
            << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
    // Each sets its screen while it is the engine running, as a window does when it is resized.
    for (int i = 0; i < 2; ++i) {
        games[i]->engine.RunFrame();
        platform::Screen::SetSize(shapes[i].width, shapes[i].height);
    }
    for (int i = 0; i < 2; ++i) {
        Game& g = *games[i];
        g.probe = g.engine.CreateObject("Probe").AddComponent<Probe>();
        g.tick = g.probe->StartRoutine(g.probe->Tick(shapes[i].tick));
    }
    // A scheduler leaves alone a routine of another engine's.
    const size_t counts[2] = {games[0]->engine.GetRoutines().Count(), games[1]->engine.GetRoutines().Count()};
    games[0]->engine.GetRoutines().Stop(games[1]->tick);
    EXPECT_TRUE(games[1]->tick.IsRunning());
    EXPECT_EQ(games[0]->engine.GetRoutines().Count(), counts[0]);
    EXPECT_EQ(games[1]->engine.GetRoutines().Count(), counts[1]);

    // Interleaved: the first engine runs two frames for each of the second's.
    for (int round = 0; round < 60; ++round) {
        games[0]->engine.RunFrame();
        games[0]->engine.RunFrame();
        games[1]->engine.RunFrame();
    }

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("engine " + std::to_string(i + 1));
        Game& g = *games[i];
        platform::Engine& engine = g.engine;
        TutorialManager* tutorial = engine.FindFirstActive<TutorialManager>();
        ASSERT_NE(tutorial, nullptr) << "the level's tutorial manager took itself out";
        EXPECT_EQ(&tutorial->GetEngine(), &engine);
        ASSERT_EQ(g.probe->seen.size(), i == 0 ? 120u : 60u);
        const Seen& last = g.probe->seen.back();
        EXPECT_EQ(last.levels, engine.FindFirstActive<SceneManagement>());
        EXPECT_EQ(last.game, engine.FindFirstActive<GameManager>());
        EXPECT_EQ(last.data, engine.FindFirstActive<DataManager>());
        EXPECT_EQ(last.tutorial, tutorial);
        EXPECT_EQ(last.screen, platform::Vec2(float(shapes[i].width), float(shapes[i].height)));
        for (const Seen& s : g.probe->seen) {
            ASSERT_EQ(s.levels, last.levels);
            ASSERT_EQ(s.game, last.game);
            ASSERT_EQ(s.data, last.data);
            ASSERT_EQ(s.tutorial, last.tutorial);
            ASSERT_EQ(s.screen, last.screen);
        }
        // The level is this engine's own.
        ASSERT_NE(last.levels, nullptr);
        ASSERT_NE(last.levels->GetLevel(), nullptr);
        EXPECT_EQ(last.levels->GetLevel()->GetScene(), &engine.GetScene());
        // The routine woke on this engine's clock alone.
        EXPECT_TRUE(g.tick.IsRunning());
        const double seconds = engine.GetTime().Time();
        EXPECT_NEAR(g.probe->wakes, seconds / shapes[i].tick, 1.0) << "after " << seconds << " s";
        // From outside a frame, each engine's managers are reached through that engine.
        EXPECT_EQ(SceneManagement::In(engine), last.levels);
        EXPECT_EQ(TutorialManager::Instance.Get(engine), tutorial);
    }
}

}  // namespace
}  // namespace jelly::test
