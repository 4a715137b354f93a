// The outside services' start-up, bad level data, and a whole level round through the real services.

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "ShellFixture.h"
#include "platform/services/LocalServices.h"
#include "platform/settings/FileSettings.h"
#include "platform/ui/Button.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/SceneManagement.h"

namespace jelly::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives the game's scenes through an engine frame by frame and checks the recorded service calls,
// the log, the level that was made and the files left on disk. The start-up tests compare the
// calls as exact ordered lists. The level data tests edit a private copy of the assets, set the
// stored level counter and then start the game. The last two tests keep settings in a temporary
// folder, let the engine go out of scope, and open the same folder again to see what was really
// stored.
TEST_F(ShellTest, ServicesStartWhenTheGameSceneIsCreated) {
    ASSERT_TRUE(engine.OpenScene("Game"));
    EXPECT_THAT(calls, ElementsAre("social initialize"));
    engine.RunFrame();  // the social service answers on the next frame, then the first frames run
    EXPECT_THAT(calls, ElementsAre("social initialize", "social activate", "progression initialize"));
    // A later load of the scene finds the social service running and only tells it again.
    calls.clear();
    engine.LoadScene("Game");
    engine.RunFrames(2);
    // The list is exact, so a second "social initialize" after the reload would fail here.
    EXPECT_THAT(calls, ElementsAre("social activate", "progression initialize"));
}

TEST(SocialStartupTest, AFailedInitialisationIsLoggedOnce) {
    platform::ScopedLogCapture log;
    // Declared before the engine and so destroyed after it: the social service writes into this
    // record while the engine runs.
    platform::CallRecord calls;
    platform::Engine engine(ShellEngineOptions());
    AddPlayServices(engine);
    engine.AddSystem(std::make_unique<platform::CapturingSocialService>(calls, false));
    ASSERT_TRUE(engine.OpenScene("Game"));
    engine.RunFrames(3);
    // Three frames leave room for a retry, and none may come. The failed start also holds back
    // "social activate".
    EXPECT_THAT(calls, ElementsAre("social initialize"));
    EXPECT_EQ(log.Count(platform::LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains("Failed to initialize the social service SDK"));
}

// Gives each test its own writable copy of the assets, so scenes and templates can be changed or
// removed without touching the originals.
class LevelDataTest : public ShellTest {
protected:
    // Static because the constructor calls it to build the base class argument, before this
    // object's own part exists. The running test's name keeps the folders of this fixture's tests
    // apart.
    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() /
               ("jelly-levels-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    // The base class receives the path before the folder is filled, so its constructor can't count
    // on the files. Leftovers of an interrupted run are removed before the copy.
    LevelDataTest() : ShellTest(Folder()) {
        std::filesystem::remove_all(Folder());
        std::filesystem::copy(JELLY_ASSETS_DIR, Folder(), std::filesystem::copy_options::recursive);
    }
    // This body runs before the base class is torn down, so nothing in that teardown may need the
    // assets.
    ~LevelDataTest() override { std::filesystem::remove_all(Folder()); }
    /// The game scene with SceneManagement's MaxLevel set to `maxLevel`, and the templates repeating after
    /// the last one unless `generate`.
    void WriteGameScene(const nlohmann::json& maxLevel, bool generate = false) {
        auto document = assets().ReadJson("Scenes/Game");
        ASSERT_TRUE(document);
        for (auto& component : (*document)["objects"][0]["components"]) {
            if (component["type"] != "SceneManagement") continue;
            component["MaxLevel"] = maxLevel;
            if (generate) {
                component["GenerateAfterLastTemplate"] = true;
            } else {
                // Erasing an absent key does nothing, so this works whether or not the scene has
                // the setting, and it also undoes an earlier call made with `generate`.
                component.erase("GenerateAfterLastTemplate");
            }
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test opens the scene.
        std::ofstream(Folder() / "Scenes" / "Game.json") << document->dump(2);
    }
};

TEST_F(LevelDataTest, AMaxLevelBelowOneIsRefusedWithTheScene) {
    for (int maxLevel : {0, -5}) {
        WriteGameScene(maxLevel);
        // Each round must count only its own errors, and Lines()[0] below must be this round's
        // line.
        log.Clear();
        EXPECT_FALSE(engine.OpenScene("Game")) << "MaxLevel " << maxLevel;
        // An ASSERT, because the next check indexes the first line and needs it to exist.
        ASSERT_EQ(log.Count(platform::LogLevel::Error), 1u);
        // The path in the message counts positions in Game.json: first object, third component.
        // Reordering the components there changes the expected text.
        EXPECT_THAT(log.Lines()[0].text,
                    HasSubstr("Game.json: at /objects/0/components/2/MaxLevel: expected at "
                              "least 1, got " +
                              std::to_string(maxLevel)));
        EXPECT_EQ(SceneManagement::Instance(), nullptr);
    }
}

// A game with only the first `count` templates (and MaxLevel saying so) finds a level for every counter
// as the player wins on: the first pass, the cycle after it, and far beyond.
TEST_F(LevelDataTest, AnyNumberOfTemplatesPlaysForEver) {
    // The counts must fall, since removed files are not put back: 3 removes Level4 and up, 2 then
    // removes Level3, and 1 removes Level2.
    for (int count : {3, 2, 1}) {  // each round removes more templates
        for (int n = 1;; ++n) {
            auto file = Folder() / "LevelData" / ("Level" + std::to_string(n) + ".json");
            if (!std::filesystem::exists(file)) break;
            if (n > count) std::filesystem::remove(file);
        }
        WriteGameScene(count);
        settings().SetInt("SceneSaved", 1);
        log.Clear();
        StartGame();
        std::vector<std::string> played;
        // With 3 templates this plays 12 levels, with 1 template 6, so the play runs well past the
        // first pass.
        for (int win = 0; win < 3 * count + 3; ++win) {
            ASSERT_NE(SceneManagement::Instance()->GetLevel(), nullptr)
                << count << " templates, counter " << SceneManagement::loadLastIndex();
            played.push_back(SceneManagement::Instance()->GetLevel()->GetName());
            // Moves the counter on and reloads the scene. The two frames let that happen before
            // the next round looks up the level again.
            GameManager::Require().NextButton();
            engine.RunFrames(2);
        }
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << count << " templates";
        const std::set<std::string> distinct(played.begin(), played.end());
        // Equality checks both directions: every remaining template was played, and no other level
        // was. With 2 templates, 9 levels must show exactly two names.
        EXPECT_EQ(distinct.size(), size_t(count)) << ::testing::PrintToString(played);
        // Far on, still a level.
        settings().SetInt("SceneSaved", 1'000'003);
        StartGame();
        EXPECT_NE(SceneManagement::Instance()->GetLevel(), nullptr) << count << " templates";
    }
}

// A scene that does not ask for levels to be made repeats the templates from template 2, at every
// counter up to the largest, though the program offers generated levels.
TEST_F(LevelDataTest, ASceneWithoutGenerationRepeatsTheTemplates) {
    WriteGameScene(20);
    // Up to 20 the counter names the template itself. Beyond that the level is the remainder of
    // counter / 20, plus one, with remainder 0 treated as 1. So 39 leaves 19 and gives Level20, 40
    // leaves 0 and 41 leaves 1, both giving Level2, and INT_MAX (2147483647) leaves 7 and gives
    // Level8. Level1 never comes back.
    for (auto [counter, level] : {std::pair{20, "Level20"},
                                  {21, "Level2"},
                                  {40, "Level2"},
                                  {41, "Level2"},
                                  {39, "Level20"},
                                  {INT_MAX - 1, "Level7"},
                                  {INT_MAX, "Level8"}}) {
        settings().SetInt("SceneSaved", counter);
        StartGame();
        EXPECT_EQ(SceneManagement::Instance()->GetLevel()->GetName(), level) << counter;
        EXPECT_FALSE(SceneManagement::Instance()->IsLevelGenerated()) << counter;
        // The label shows the player's counter, not the number of the repeated template.
        EXPECT_EQ(TextOf("LevelText"), "Level " + std::to_string(counter));
    }
    // Neither a level prepared ahead nor one made on demand was used, and the worker was not even
    // started.
    EXPECT_EQ(workshop->FoundReady() + workshop->MadeOnTheSpot(), 0);
    EXPECT_FALSE(workshop->WorkerRunning());
}

TEST_F(LevelDataTest, AMissingTemplateLeavesTheSceneWithoutALevel) {
    std::filesystem::remove(Folder() / "LevelData" / "Level3.json");
    settings().SetInt("SceneSaved", 3);
    StartGame();
    EXPECT_EQ(SceneManagement::Instance()->GetLevel(), nullptr);
    ASSERT_EQ(log.Count(platform::LogLevel::Error), 1u);
    // The single error line must carry both the consequence and the template that could not be
    // found.
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("no level is created"));
    EXPECT_THAT(log.Lines()[0].text, HasSubstr("LevelData/Level3"));
    EXPECT_EQ(TextOf("LevelText"), "Level 3");  // the scene runs on
}

/// A balance hand-edited into text: the game shows 0 and stores 0, and the player's original number
/// is kept beside the settings with a warning naming it.
TEST(HandEditedSettingsTest, ABalanceStoredAsTextIsReportedAndTheOriginalKept) {
    auto data = std::filesystem::temp_directory_path() / "jelly-hand-edited";
    // The folder name is fixed, so a copy kept by an earlier run would otherwise show up in `kept`
    // below.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    // Only "coin" has the wrong type. The valid "gem" beside it must come through unharmed.
    const std::string original = R"({"format": 1, "values": {"coin": "1234", "gem": 5}})";
    std::ofstream(data / "settings.json") << original;
    {
        platform::ScopedLogCapture log;
        platform::CallRecord calls;
        platform::EngineOptions options = ShellEngineOptions();
        options.settings = platform::FileSettings::Open(data);
        platform::Engine engine(std::move(options));
        engine.AddSystem(std::make_unique<platform::SilentAudioOutput>());
        engine.AddSystem(std::make_unique<platform::Haptics>());
        engine.AddSystem(std::make_unique<platform::CapturingSocialService>(calls));
        ASSERT_TRUE(engine.OpenScene("Game"));
        engine.RunFrame();
        auto text = [&](std::string_view name) {
            return engine.GetScene().FindByName(name)->Find<platform::ScreenText>()->GetText();
        };
        EXPECT_EQ(text("CoinText"), "0");
        EXPECT_EQ(text("GemText"), "5");
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(R"(/values/coin, a string ("1234") where an integer is read)"));
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // Matched by its beginning, because the rest of the name varies.
        if (entry.path().filename().string().starts_with("settings.json.damaged-")) {
            std::ifstream in(entry.path());
            kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // Exactly one copy is kept, and it equals the original text character for character.
    EXPECT_THAT(kept, ElementsAre(original));
    auto reopened = platform::FileSettings::Open(data);
    // The engine and its settings are gone by now, so this reads the disk. The default of -1 tells
    // a stored 0 from a missing value.
    EXPECT_EQ(reopened->GetInt("coin", -1), 0);
    EXPECT_EQ(reopened->GetInt("gem"), 5);
    std::filesystem::remove_all(data);
}

/// A fresh install, played through the real local services: the stored settings and the reports on disk.
TEST(WholeLevelTest, FreshInstallPlayWinNextReloadsWithTheNextLevel) {
    auto data = std::filesystem::temp_directory_path() / "jelly-whole-level";
    // An old counter or old journal lines would break both the fresh install and the exact event
    // list.
    std::filesystem::remove_all(data);
    {
        platform::ScopedLogCapture log;
        // Must outlive the engine, whose three local services write to it.
        platform::EventJournal journal(data / "events.jsonl");
        platform::EngineOptions options = ShellEngineOptions();
        options.settings = platform::FileSettings::Open(data);
        platform::Engine engine(std::move(options));
        AddPlayServices(engine);
        engine.AddSystem(std::make_unique<platform::LocalProgressionAnalytics>(journal));
        engine.AddSystem(std::make_unique<platform::LocalPublisherAnalytics>(journal));
        engine.AddSystem(std::make_unique<platform::LocalSocialService>(journal));
        std::vector<std::string> texts;
        // The watcher is set on the class, not on one text, so it also sees the label of the scene
        // loaded after Next. It captures `texts` by reference and has to be cleared before that
        // goes out of scope.
        platform::ScreenText::SetWatcher([&](const platform::ScreenText& t) {
            if (t.GetObject().GetName() == "LevelText") texts.push_back(t.GetText());
        });
        // An ASSERT in here leaves only the lambda: the test is marked failed but goes on with the
        // next step.
        auto press = [&](std::string_view name) {
            platform::SceneObject* object = engine.GetScene().FindByName(name);
            ASSERT_NE(object, nullptr) << name;
            ASSERT_TRUE(object->Find<platform::Button>()->Press()) << name;
        };

        ASSERT_TRUE(engine.OpenScene("Boot"));
        engine.RunFrames(3);  // boot hands over to the game scene, which shows its label
        press("Play");
        // Wins directly instead of playing the jellies out.
        GameManager::Require().Win();
        press("Next");
        engine.RunFrames(2);
        platform::ScreenText::SetWatcher(nullptr);
        EXPECT_THAT(texts, ElementsAre("Level 1", "Level 2"));
        EXPECT_EQ(engine.GetSettings().GetInt("SceneSaved", 0), 2);
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    }
    // What a restart of the game would read back.
    EXPECT_EQ(platform::FileSettings::Open(data)->GetInt("SceneSaved", 0), 2);
    std::ifstream in(data / "events.jsonl");
    std::vector<std::string> lines;
    // The journal holds one JSON object per line. A line that does not parse throws and fails the
    // test.
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        // The moment in UTC, to the millisecond.
        EXPECT_THAT(j.value("time", ""),
                    ::testing::MatchesRegex(
                        "[0-9]{4}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3}Z"));
        // Flattens an entry to one string, adding the optional fields only where present: a level
        // of 1 appends " 1".
        std::string text = j["service"].get<std::string>() + " " + j["event"].get<std::string>();
        if (j.contains("level")) text += " " + std::to_string(j["level"].get<int>());
        if (j.contains("progression")) text += " " + j["progression"].get<std::string>();
        lines.push_back(text);
    }
    // The last two entries come from the reload after Next: the social service is activated again
    // but not initialised again, and no second level start follows because Play is not pressed
    // there.
    EXPECT_THAT(
        lines, ElementsAre("social initialize", "social initialized", "social activate app",
                           "progression initialize", "publisher level started 1", "progression start Level_1",
                           "publisher level completed 1", "progression complete Level_1",
                           "social activate app", "progression initialize"));
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace jelly::test
