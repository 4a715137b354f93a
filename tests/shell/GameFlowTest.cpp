// The play state, the level counter and the reports, through the game scene as the game uses it.

#include <algorithm>
#include <climits>
#include <tuple>

#include "ShellFixture.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Button.h"
#include "shell/managers/GameLoop.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/SceneManagement.h"
#include "shell/managers/UIManager.h"

namespace jelly::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the Game scene through play, win, fail and reload, and checks what the player and the
// outside services get to see. Most cases store a level counter under "SceneSaved" or leave it
// unset, open the scene with StartGame, then call GameManager directly or press its buttons. The
// results are read from labels, panels, the stored counter and the shared `calls` record, which is
// cleared just before the steps whose reports are compared. A scene change takes effect in a later
// frame, so frames are run before the new scene is checked. The template arithmetic is tested
// apart, without an engine.
bool IsOn(platform::SceneObject& o) {
    return o.IsActiveInHierarchy();
}

class GameFlowTest : public ShellTest {
protected:
    // Looked up anew on each call, because a reload replaces the manager and a kept reference
    // would outlive it. Instance() can be null, so a scene with a manager must be open first.
    GameManager& game() { return *GameManager::Instance(); }
    /// The panels switched on, in menu, game, win, lose order.
    std::vector<std::string> PanelsOn() {
        std::vector<std::string> on;
        for (const char* name : {"MenuPanel", "GamePanel", "WinPanel", "LosePanel"}) {
            // Named throws when the lookup finds nothing, so a renamed panel fails the test
            // instead of passing as switched off.
            if (IsOn(Named(name))) on.push_back(name);
        }
        return on;
    }
    // A failed ASSERT leaves only this helper, not the calling test, so the steps after a refused
    // press still run.
    void Press(std::string_view name) { ASSERT_TRUE(Named(name).Find<platform::Button>()->Press()) << name; }
};

TEST_F(GameFlowTest, FreshInstallShowsLevelOneAndWaitsForPlay) {
    StartGame();
    EXPECT_EQ(TextOf("LevelText"), "Level 1");
    EXPECT_EQ(TextOf("CoinText"), "0");
    EXPECT_EQ(TextOf("GemText"), "0");
    EXPECT_EQ(game().GameStatus, GameStatus::Null);
    EXPECT_EQ(engine.GetTime().FrameRateCap(), 300);
    EXPECT_THAT(PanelsOn(), ElementsAre("MenuPanel"));
    ASSERT_NE(GameLoop::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(GameLoop::Instance()->CurrentLevel()->GetObject().GetName(), "Level1");
    EXPECT_TRUE(game().IsFirstLogin());
    game().SetIsFirstLogin(false);
    EXPECT_EQ(settings().GetInt("first", -1), 1);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(GameFlowTest, ReportsCarryTheLevelCounterInOrder) {
    settings().SetInt("SceneSaved", 7);
    StartGame();
    // ElementsAre compares the whole record, so anything recorded while the scene opened has to go
    // first.
    calls.clear();
    Press("Play");
    EXPECT_EQ(game().GameStatus, GameStatus::Playing);
    EXPECT_THAT(PanelsOn(), ElementsAre("GamePanel"));
    game().Play();  // no guard: everything again
    EXPECT_THAT(calls, ElementsAre("publisher started 7", "progression start Level_7", "publisher started 7",
                                   "progression start Level_7"));
    calls.clear();
    game().Fail();
    EXPECT_THAT(calls, ElementsAre("publisher failed 7", "progression fail Level_7"));
    calls.clear();
    // The completion report comes from the next button and needs no win: the game has just failed
    // here. It carries the counter before the step, so 7 is reported and 8 is stored.
    game().NextButton();
    EXPECT_THAT(calls, ElementsAre("publisher completed 7", "progression complete Level_7"));
    EXPECT_EQ(settings().GetInt("SceneSaved", 0), 8);
    engine.RunFrame();  // the reload
    engine.RunFrame();
    EXPECT_EQ(TextOf("LevelText"), "Level 8");
}

// Once the game is won or lost, a later outcome changes neither the status nor the panels, and
// sends no second report or event. MenuPanel stays on in the cases without Play, since it is Play
// that swaps it for GamePanel.
TEST_F(GameFlowTest, TheFirstOutcomeCounts) {
    struct Case {
        std::vector<std::string> calls;
        GameStatus status;
        std::vector<std::string> panels;
        int failReports;
    };
    const Case cases[] = {
        {{"Fail", "Win"}, GameStatus::GameOver, {"MenuPanel", "LosePanel"}, 1},
        {{"Win", "Fail"}, GameStatus::Win, {"MenuPanel", "WinPanel"}, 0},
        {{"Win", "Win"}, GameStatus::Win, {"MenuPanel", "WinPanel"}, 0},
        {{"Play", "Win", "Fail"}, GameStatus::Win, {"GamePanel", "WinPanel"}, 0},
        {{"Fail"}, GameStatus::GameOver, {"MenuPanel", "LosePanel"}, 1},  // before any Play
    };
    for (const Case& c : cases) {
        // Reopening the scene gives each case a new manager with no outcome yet. The listener
        // below must be added after this, or it would sit on the manager of the previous case.
        StartGame();
        int wins = 0;
        game().OnGameWin.Add([&] { ++wins; });
        calls.clear();
        for (const std::string& call : c.calls) {
            if (call == "Play") game().Play();
            if (call == "Win") game().Win();
            if (call == "Fail") game().Fail();
        }
        std::string sequence = ::testing::PrintToString(c.calls);
        EXPECT_EQ(game().GameStatus, c.status) << sequence;
        EXPECT_EQ(PanelsOn(), c.panels) << sequence;
        // The text can name level 1 in each case because Win leaves the counter alone; it moves on
        // with the next button, which no case uses.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "publisher failed 1"), c.failReports) << sequence;
        // Win followed by Win still gives 1: the repeated call does not raise the event again.
        EXPECT_EQ(wins, c.status == GameStatus::Win ? 1 : 0) << sequence;
    }
}

TEST_F(GameFlowTest, WinThenNextLoadsTheNextLevelAndRestartKeepsIt) {
    StartGame();
    Press("Play");
    game().Win();
    Press("Next");
    engine.RunFrames(2);
    EXPECT_EQ(TextOf("LevelText"), "Level 2");
    EXPECT_EQ(GameLoop::Instance()->CurrentLevel()->GetObject().GetName(), "Level2");
    // The outcome does not survive the reload: the next level waits in the menu for Play, like a
    // fresh start.
    EXPECT_EQ(game().GameStatus, GameStatus::Null);
    EXPECT_THAT(PanelsOn(), ElementsAre("MenuPanel"));

    game().Fail();
    Press("Restart");
    engine.RunFrames(2);
    // Restarts once more without the button, so both ways are shown to leave the counter at 2.
    SceneManagement::Instance()->RestartScene();
    engine.RunFrames(2);
    EXPECT_EQ(settings().GetInt("SceneSaved", 0), 2);
    EXPECT_EQ(TextOf("LevelText"), "Level 2");
}

TEST(TemplateChoiceTest, CountersCycleThroughTheTemplatesAfterTheFirstPass) {
    // After the first pass the remainder of counter / 5 decides: remainder r gives r + 1, and
    // remainder 0 gives 2. So 9 gives 5, 10 gives 2 and 11 gives 2 again, which is why 2 appears
    // twice in a row. Template 1 does not come back.
    const int expected[] = {1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 2, 3, 4, 5, 2, 2};
    for (int counter = 1; counter <= 16; ++counter) {
        EXPECT_EQ(SceneManagement::TemplateNumber(counter, 5), expected[counter - 1])
            << "counter " << counter;
    }
}

// Whatever the number of templates, every counter names one of them: a game of one template plays it
// again and again, and a game of two alternates nothing but repeats template 2 after the first pass.
TEST(TemplateChoiceTest, EveryCounterNamesATemplateThatExists) {
    EXPECT_EQ(SceneManagement::TemplateNumber(2, 1), 1);
    EXPECT_EQ(SceneManagement::TemplateNumber(INT_MAX, 1), 1);
    EXPECT_EQ(SceneManagement::TemplateNumber(3, 2), 2);
    for (int maxLevel : {1, 2, 3, 5, 20}) {
        // The values sit on both sides of multiples of the template counts, where the remainder
        // wraps, and at the top of the int range, where adding before dividing would overflow.
        for (int counter : {1, 2, 3, 4, 5, 19, 20, 21, 22, 39, 40, 41, 100, 1000, INT_MAX - 1, INT_MAX}) {
            const int n = SceneManagement::TemplateNumber(counter, maxLevel);
            EXPECT_TRUE(n >= 1 && n <= maxLevel) << "counter " << counter << " of " << maxLevel << ": " << n;
            // Past the first pass template 1 is left out, unless it is the only one there is.
            if (counter > maxLevel && maxLevel > 1) {
                EXPECT_GE(n, 2) << "counter " << counter;
            }
        }
    }
}

// The game's scene makes a level of its own for each counter past the last template (the cycle of
// templates, for a scene that keeps it, is in StartupAndLevelsTest).
TEST_F(GameFlowTest, TheStoredCounterPicksTheLevelTemplate) {
    for (auto [counter, level, generated] : {std::tuple{20, "Level20", false},
                                             {21, "Level21", true},
                                             {40, "Level40", true},
                                             {41, "Level41", true},
                                             {39, "Level39", true}}) {
        settings().SetInt("SceneSaved", counter);
        StartGame();
        EXPECT_EQ(SceneManagement::Instance()->GetLevel()->GetName(), level) << counter;
        EXPECT_EQ(SceneManagement::Instance()->IsLevelGenerated(), generated) << counter;
        EXPECT_EQ(TextOf("LevelText"), "Level " + std::to_string(counter));
    }
}

TEST_F(GameFlowTest, ThreeCompletedLevelsLeaveTheCounterAtFour) {
    StartGame();
    for (int i = 0; i < 3; ++i) {
        // Neither Play nor Win comes first, and the counter still rises by one per call: 1, 2, 3,
        // 4.
        game().NextButton();
        engine.RunFrames(2);
    }
    EXPECT_EQ(settings().GetInt("SceneSaved", 0), 4);
    EXPECT_EQ(TextOf("LevelText"), "Level 4");
}

// Counters that no run of wins from a fresh install leaves behind: the largest one holds after a win,
// and one below 1 (a damaged file) plays as level 1 with a warning naming what was stored.
TEST_F(GameFlowTest, ACounterAtTheEdgesStillHasALevelAndAWayOn) {
    struct Case {
        int stored;
        int shown;          // the counter on the label and in the reports
        const char* level;  // the level created for it
        int afterWin;       // stored after the win
        const char* next;   // the level created after the win
        bool warned;
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, "Level2147483647", INT_MAX, "Level2147483647", false},
        {INT_MAX - 1, INT_MAX - 1, "Level2147483646", INT_MAX, "Level2147483647", false},
        {0, 1, "Level1", 2, "Level2", true},
        {-7, 1, "Level1", 2, "Level2", true},
        {INT_MIN, 1, "Level1", 2, "Level2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().SetInt("SceneSaved", c.stored);
        log.Clear();
        StartGame();
        const std::string shown = std::to_string(c.shown);
        EXPECT_EQ(TextOf("LevelText"), "Level " + shown);
        ASSERT_NE(SceneManagement::Instance()->GetLevel(), nullptr);
        EXPECT_EQ(SceneManagement::Instance()->GetLevel()->GetName(), c.level);
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_TRUE(log.Contains("the stored level counter \"SceneSaved\" is " +
                                     std::to_string(c.stored) + ", below 1"));
        }

        calls.clear();
        Press("Play");
        game().Win();
        Press("Next");
        engine.RunFrames(2);
        EXPECT_THAT(calls,
                    ::testing::IsSupersetOf({"publisher started " + shown, "publisher completed " + shown}));
        EXPECT_EQ(settings().GetInt("SceneSaved", 0), c.afterWin);
        EXPECT_EQ(TextOf("LevelText"), "Level " + std::to_string(c.afterWin));
        ASSERT_NE(SceneManagement::Instance()->GetLevel(), nullptr);
        EXPECT_EQ(SceneManagement::Instance()->GetLevel()->GetName(), c.next);
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    }
}

TEST_F(GameFlowTest, ManagersRegisterAtSetUpAndFindThemselvesLazily) {
    StartGame();
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &GameManager::Require());

    // A second manager registers over the first; destroying the first leaves the registration alone.
    platform::SceneObject& other = engine.CreateObject("SecondManager");
    auto* second = other.AddComponent<GameManager>();
    // Checked without running a frame: adding the component to an active object registers it at
    // once.
    EXPECT_EQ(GameManager::Instance(), second);
    engine.Destroy(*first);
    engine.RunFrame();
    EXPECT_EQ(GameManager::Instance(), second);

    // With its own manager gone, the registration reads empty and the scene search finds nothing.
    engine.Destroy(other);
    engine.RunFrame();
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_THROW(GameManager::Require(), platform::EmptyReferenceError);

    // Asked before its set-up has run (its object still off), the manager is not found; once on, it is.
    platform::SceneObject& late = engine.CreateObject("Late");
    late.SetActive(false);
    auto* third = late.AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), nullptr);
    late.SetActive(true);
    EXPECT_EQ(GameManager::Instance(), third);
}

TEST_F(GameFlowTest, RegistrationsOfAReplacedSceneReadEmpty) {
    StartGame();
    // Held as a Ref, which turns empty when its object goes; a plain pointer would dangle after
    // the scene change.
    platform::Ref<UIManager> old = UIManager::Instance();
    engine.LoadScene("Boot");
    engine.RunFrame();
    EXPECT_FALSE(old);
    EXPECT_EQ(UIManager::Instance(), nullptr);
}

TEST_F(GameFlowTest, PlayModeInStartStartsPlayAtTheFirstFrame) {
    // The same scene, with play starting by itself.
    auto document = assets().ReadJson("Scenes/Game");
    ASSERT_TRUE(document);
    (*document)["objects"][0]["components"][0]["PlayModeInStart"] = true;
    auto staging = platform::SceneLoader::FromJson(*document, "Game (auto play)", &assets(), "Game");
    ASSERT_TRUE(staging) << staging.error();
    // The edited objects go straight into the running scene; StartGame would read the unedited
    // file.
    engine.GetScene().Adopt(**staging);
    engine.RunFrame();
    EXPECT_EQ(game().GameStatus, GameStatus::Playing);
    EXPECT_THAT(calls, testing::Contains("progression start Level_1"));
}

}  // namespace
}  // namespace jelly::test
