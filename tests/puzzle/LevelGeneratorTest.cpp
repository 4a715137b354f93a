// The levels made from the counter past the last template: their growth, that the same counter gives the
// same level, that the search proves each one on the level data the game loads, and how the game scene
// takes them (made ahead on a worker, copied from the same asset templates, played and won).

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <set>

#include "PuzzleFixture.h"
#include "platform/core/objects/Scene.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "puzzle/LevelGenerator.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "shell/CameraFraming.h"
#include "shell/managers/SceneManagement.h"

namespace jelly::test {
namespace {

/// A short text of a level: its pipes' colours and its jellies' places and colours.
std::string Fingerprint(const GeneratedLevel& level) {
    std::string text;
    for (JellyColor c : level.pipes) text += std::to_string(int(c)) + ",";
    text += "|";
    for (const LevelModel::Piece& p : level.jellies) {
        text += std::to_string(int(p.color)) + "@" + std::to_string(int(p.place.x * 100)) + ":" +
                std::to_string(int(p.place.y * 100)) + ",";
    }
    return text;
}

TEST(LevelGrowthTest, RisesFromTheLastTemplateAndLevelsOff) {
    const LevelGrowth last = GrowthFor(20);
    LevelGrowth before = last;
    for (int counter = 21; counter <= 1000; ++counter) {
        const LevelGrowth g = GrowthFor(counter);
        SCOPED_TRACE(counter);
        EXPECT_GE(g.pipes, before.pipes);
        EXPECT_GE(g.colours, before.colours);
        EXPECT_GE(g.waitPercent, before.waitPercent);
        EXPECT_LE(g.Jellies(), int(LevelModel::kMaxJellies));  // within what the search takes on
        EXPECT_GE(g.columns * g.rows, g.Jellies());            // the field holds them
        before = g;
    }
    EXPECT_GT(GrowthFor(60).Jellies(), last.Jellies());
    EXPECT_GT(GrowthFor(60).waitPercent, GrowthFor(21).waitPercent);
    // Level with the ceiling from 60 on, at any counter.
    for (int counter : {60, 220, 100'000, INT_MAX}) {
        EXPECT_EQ(GrowthFor(counter).pipes, 20) << counter;
        EXPECT_EQ(GrowthFor(counter).columns, 10) << counter;
        EXPECT_EQ(GrowthFor(counter).waitPercent, GrowthFor(60).waitPercent) << counter;
    }
}

// Frozen jellies from counter 6, hidden ones from 11, one more of each every 5 counters up to three; the
// made levels have them, each frozen one for drops that the rest of the field can make before it, each
// hidden one under another at the start.
TEST(LevelGrowthTest, FrozenAndHiddenJelliesComeInAndAreProved) {
    struct Row {
        int counter, frozen, hidden;
    };
    for (const Row& row : {Row{1, 0, 0}, Row{5, 0, 0}, Row{6, 1, 0}, Row{10, 1, 0}, Row{11, 2, 1},
                           Row{16, 3, 2}, Row{21, 3, 3}, Row{60, 3, 3}, Row{INT_MAX, 3, 3}}) {
        SCOPED_TRACE(row.counter);
        EXPECT_EQ(GrowthFor(row.counter).frozen, row.frozen);
        EXPECT_EQ(GrowthFor(row.counter).hidden, row.hidden);
    }
    for (int counter : {6, 11, 16, 21, 45, 60}) {
        SCOPED_TRACE(counter);
        const GeneratedLevel made = GenerateLevel(counter);
        ASSERT_TRUE(made.Made());
        const LevelModel model = ModelOf(made, 5);
        int frozen = 0, hidden = 0;
        for (size_t j = 0; j < model.jellies.size(); ++j) {
            const LevelModel::Piece& p = model.jellies[j];
            if (p.frozenForDrops > 0) {
                ++frozen;
                EXPECT_GE(p.frozenForDrops, 2);
                EXPECT_LT(p.frozenForDrops, int(model.jellies.size()));
            }
            if (p.hiddenColour) {
                ++hidden;
                bool covered = false;
                for (size_t k = 0; k < model.jellies.size(); ++k) covered = covered || model.Blocks(k, j);
                EXPECT_TRUE(covered) << "hidden jelly " << j << " starts uncovered";
            }
        }
        EXPECT_EQ(frozen, made.growth.frozen);
        EXPECT_EQ(hidden, made.growth.hidden);
        // The proof is a win under the frozen rule: each frozen jelly comes after its drops.
        ASSERT_TRUE(Replay(model, made.plan.order).Won());
        for (size_t at = 0; at < made.plan.order.size(); ++at)
            EXPECT_LE(model.jellies[made.plan.order[at]].frozenForDrops, int(at));
    }
}

TEST(LevelGeneratorTest, TheSameCounterGivesTheSameLevelAndOthersDiffer) {
    std::set<std::string> seen;
    for (int counter = 21; counter <= 60; ++counter) {
        const GeneratedLevel a = GenerateLevel(counter), b = GenerateLevel(counter);
        ASSERT_TRUE(a.Made()) << counter;
        EXPECT_EQ(Fingerprint(a), Fingerprint(b)) << counter;
        EXPECT_EQ(a.plan.order, b.plan.order) << counter;
        EXPECT_TRUE(seen.insert(Fingerprint(a)).second) << counter << " repeats an earlier level";
    }
    // Pinned, so that a change of the draws (or a standard library's own distributions creeping in)
    // shows: the front pipes and the top of the first column of two counters.
    auto head = [](int counter) {
        const GeneratedLevel level = GenerateLevel(counter);
        std::string text;
        for (size_t i = 0; i < 6; ++i) text += std::to_string(int(level.pipes[i])) + " ";
        for (size_t i = 0; i < 3; ++i) text += std::to_string(int(level.jellies[i].color)) + " ";
        return text;
    };
    EXPECT_EQ(head(21), "5 4 6 4 7 7 4 7 9 ");
    EXPECT_EQ(head(150), "5 4 6 7 4 7 5 7 22 ");
}

// Every level of a long run, loaded as the game loads it (its data built with the real jelly and pipe
// templates): three jellies of each pipe's colour per pipe, the queue in the game's order, the plan the
// generator kept wins under the rules, and the search finds a win on its own.
TEST(LevelGeneratorTest, TheSearchProvesEveryLevelOfALongRun) {
    (void)ShellEngineOptions();  // registers the game's components
    platform::AssetStore assets(JELLY_ASSETS_DIR);
    for (int counter = 21; counter <= 220; ++counter) {
        SCOPED_TRACE(counter);
        const GeneratedLevel made = GenerateLevel(counter);
        ASSERT_TRUE(made.Made());
        EXPECT_EQ(int(made.pipes.size()), made.growth.pipes);
        auto scene = platform::SceneLoader::FromJson(LevelDocument(made), "generated", &assets);
        ASSERT_TRUE(scene) << scene.error();
        const platform::SceneObject& root = (*scene)->GetRoots().front()->GetObject();
        EXPECT_EQ(root.GetName(), "Level" + std::to_string(counter));
        const LevelModel model = LevelModel::FromTemplate(root, 5);
        ASSERT_EQ(model.pipes, made.pipes);
        ASSERT_EQ(model.jellies.size(), made.pipes.size() * 3);
        std::map<JellyColor, int> need;
        for (JellyColor c : model.pipes) need[c] += 3;
        for (const LevelModel::Piece& p : model.jellies) need[p.color] -= 1;
        for (auto [colour, left] : need) EXPECT_EQ(left, 0) << "colour " << int(colour);
        // The frozen and hidden jellies come through the level's data as they were made.
        for (size_t j = 0; j < model.jellies.size(); ++j) {
            EXPECT_EQ(model.jellies[j].frozenForDrops, made.jellies[j].frozenForDrops) << j;
            EXPECT_EQ(model.jellies[j].hiddenColour, made.jellies[j].hiddenColour) << j;
        }
        EXPECT_TRUE(Replay(model, made.plan.order).Won());
        EXPECT_TRUE(FindWin(model).Won());
    }
}

// A draw the search cannot prove within its bound is drawn again from the counter's next seed; a counter
// none of whose seeds is proved gives no level.
TEST(LevelGeneratorTest, ALevelTheSearchCannotProveIsDrawnAgain) {
    GeneratorOptions tight;
    tight.maxStates = 150;
    int redrawn = 0;
    for (int counter = 21; counter <= 60; ++counter) {
        const GeneratedLevel made = GenerateLevel(counter, tight);
        ASSERT_TRUE(made.Made()) << counter;
        EXPECT_EQ(made.seed, LevelSeed(counter, made.attempt));
        if (made.attempt > 0) {
            ++redrawn;
            // The first draw is the level the default bound takes, and this bound does not prove it.
            const GeneratedLevel first = GenerateLevel(counter);
            if (first.attempt == 0) {
                EXPECT_FALSE(FindWin(ModelOf(first, 5), tight.maxStates).Won()) << counter;
            }
            EXPECT_NE(Fingerprint(made), Fingerprint(first)) << counter;
        }
    }
    EXPECT_GT(redrawn, 0);
    GeneratorOptions hopeless;
    hopeless.maxStates = 0;
    EXPECT_FALSE(GenerateLevel(30, hopeless).Made());
}

// The search that ends at its first win: a win where the fewest-uses search gives up, none where no
// order wins.
TEST(LevelGeneratorTest, FindWinProvesWhereTheFullSearchGivesUp) {
    const GeneratedLevel made = GenerateLevel(80);
    ASSERT_TRUE(made.Made());
    const LevelModel model = ModelOf(made, 5);
    EXPECT_EQ(Solve(model, made.plan.states).verdict, LevelPlan::Verdict::Undecided);
    const LevelPlan win = FindWin(model, made.plan.states);
    ASSERT_TRUE(win.Won());
    const LevelPlan replayed = Replay(model, win.order);
    EXPECT_TRUE(replayed.Won());
    EXPECT_EQ(replayed.waitingUses, win.waitingUses);
    // One pipe short of its colour's jellies: no order wins, and the search says so.
    LevelModel broken = model;
    broken.jellies.pop_back();
    broken.jellies.pop_back();
    broken.jellies.pop_back();
    broken.pipes.push_back(JellyColor::White);
    EXPECT_EQ(FindWin(broken).verdict, LevelPlan::Verdict::Lost);
}

/// The game scene with levels past the last template.
class GeneratedLevelTest : public PuzzleTest {
protected:
    std::vector<platform::Vec3> JellyPlaces() {
        std::vector<platform::Vec3> places;
        for (Jelly* j : Jellies()) places.push_back(j->GetTransform().GetPosition());
        return places;
    }
};

// Counter 21 in the game's scene: a level of its own, built from the same jelly and pipe templates and
// laid out as the templates are, queued in the generator's order and framed by the same camera.
TEST_F(GeneratedLevelTest, TheLevelIsCopiedFromTheSameTemplatesAndFramed) {
    StartLevel(21, false);
    const SceneManagement& levels = SceneManagement::Require();
    ASSERT_NE(levels.GetLevel(), nullptr);
    EXPECT_TRUE(levels.IsLevelGenerated());
    EXPECT_EQ(levels.GetLevel()->GetName(), "Level21");
    const GeneratedLevel made = GenerateLevel(21);
    std::vector<Jelly*> jellies = Jellies();
    ASSERT_EQ(jellies.size(), made.jellies.size());
    for (size_t i = 0; i < jellies.size(); ++i) {
        EXPECT_EQ(jellies[i]->JellyColor, made.jellies[i].color) << i;
        EXPECT_EQ(jellies[i]->Points.size(), 6u) << i;  // the jelly template's ring of points
        const platform::Vec3 p = jellies[i]->GetTransform().GetPosition();
        EXPECT_NEAR(p.x, made.jellies[i].place.x, kEps) << i;
        EXPECT_NEAR(p.y, made.jellies[i].place.y, kEps) << i;
    }
    std::vector<JellyColor> queue;
    for (const auto& pipe : Slots().GetPipes()) {
        ASSERT_TRUE(pipe);
        EXPECT_EQ(pipe->GetSlots().size(), 3u);  // the pipe template's
        EXPECT_NE(pipe->GetLabel(), nullptr);
        queue.push_back(pipe->JellyColor);
    }
    EXPECT_EQ(queue, made.pipes);
    // The camera takes in every jelly, as it does a template's.
    const CameraFraming* framing = engine.FindFirstActive<CameraFraming>();
    ASSERT_NE(framing, nullptr);
    for (Jelly* j : jellies) {
        for (const auto& point : j->Points) {
            const platform::Vec3 p = point->GetTransform().GetPosition();
            EXPECT_TRUE(p.x > framing->GetAreaMin().x && p.x < framing->GetAreaMax().x &&
                        p.y > framing->GetAreaMin().y && p.y < framing->GetAreaMax().y);
        }
    }
    EXPECT_FALSE(log.Contains("no level"));
}

// While a level is played the next one is made on the worker; the next scene load takes it, a retry
// takes the level in play again, and the level made ahead is the one made on the spot.
TEST_F(GeneratedLevelTest, TheNextLevelIsMadeAheadAndTakenByItsLoad) {
    StartLevel(20, false);  // the last template: the first made level is made ahead
    EXPECT_FALSE(SceneManagement::Require().IsLevelGenerated());
    EXPECT_TRUE(workshop->WorkerRunning());
    SceneManagement::Require().LoadNextScene();
    engine.RunFrames(2);
    EXPECT_EQ(SceneManagement::Require().GetLevel()->GetName(), "Level21");
    EXPECT_EQ(workshop->FoundReady(), 1);
    EXPECT_EQ(workshop->MadeOnTheSpot(), 0);
    EXPECT_TRUE(workshop->WorkerRunning());  // now making 22
    const std::vector<platform::Vec3> first = JellyPlaces();

    SceneManagement::Require().RestartScene();
    engine.RunFrames(2);
    EXPECT_EQ(JellyPlaces(), first);
    EXPECT_EQ(workshop->FoundReady(), 2);

    SceneManagement::Require().LoadNextScene();
    engine.RunFrames(2);
    EXPECT_EQ(workshop->FoundReady(), 3);
    EXPECT_EQ(workshop->MadeOnTheSpot(), 0);
    const GeneratedLevel onTheSpot = GenerateLevel(22);
    std::vector<JellyColor> colours;
    for (Jelly* j : Jellies()) colours.push_back(j->JellyColor);
    ASSERT_EQ(colours.size(), onTheSpot.jellies.size());
    for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(colours[i], onTheSpot.jellies[i].color) << i;
}

// A counter nobody made ahead (the game started there) is made at its load; an engine that ends while
// the worker runs joins it.
TEST(LevelWorkshopTest, ALevelNotMadeAheadIsMadeAtLoadAndTheWorkerEndsWithTheEngine) {
    platform::ScopedLogCapture log;
    for (int counter : {45, 120}) {
        platform::Engine engine(ShellEngineOptions());
        AddPlayServices(engine);
        engine.AddSystem(std::make_unique<platform::SilentAudioOutput>());
        engine.AddSystem(std::make_unique<platform::Haptics>());
        auto& workshop = engine.AddSystem(std::make_unique<LevelWorkshop>());
        engine.GetSettings().SetInt("SceneSaved", counter);
        ASSERT_TRUE(engine.OpenScene("Game"));
        EXPECT_EQ(workshop.MadeOnTheSpot(), 1);
        EXPECT_EQ(workshop.FoundReady(), 0);
        EXPECT_EQ(SceneManagement::Require().GetLevel()->GetName(), "Level" + std::to_string(counter));
        EXPECT_TRUE(workshop.WorkerRunning());  // the next counter's, ended by the engine's end
    }
}

// No level made for the counter (the bound proves nothing, or the program added no generator): an error
// says so and the template of the repeating cycle is played.
TEST(LevelWorkshopTest, WithoutAMadeLevelTheCycleIsPlayed) {
    GeneratorOptions hopeless;
    hopeless.maxStates = 0;
    for (bool withGenerator : {true, false}) {
        SCOPED_TRACE(withGenerator);
        platform::ScopedLogCapture log;
        platform::Engine engine(ShellEngineOptions());
        AddPlayServices(engine);
        if (withGenerator) engine.AddSystem(std::make_unique<LevelWorkshop>(hopeless));
        engine.GetSettings().SetInt("SceneSaved", 21);
        ASSERT_TRUE(engine.OpenScene("Game"));
        EXPECT_EQ(SceneManagement::Require().GetLevel()->GetName(), "Level2");
        EXPECT_FALSE(SceneManagement::Require().IsLevelGenerated());
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(withGenerator ? "no level is made for counter 21" : "no level generator"));
    }
}

// The automatic player wins made levels by the search's plan: the first (48 jellies) and one at the
// ceiling (60 jellies).
TEST_F(GeneratedLevelTest, TheAutomaticPlayerWinsMadeLevels) {
    for (int counter : {21, 60}) {
        auto& player = platform::InputOf(engine).SetSource(std::make_unique<AutoPlayer>(engine));
        player.SetLevelsToPlay(1);
        engine.GetSettings().SetInt("SceneSaved", counter);
        ASSERT_TRUE(engine.OpenScene("Game"));
        // Both new kinds are in play.
        const std::vector<Jelly*> field = Jellies();
        EXPECT_TRUE(std::any_of(field.begin(), field.end(), [](Jelly* j) { return j->Frozen(); })) << counter;
        EXPECT_TRUE(std::any_of(field.begin(), field.end(), [](Jelly* j) { return !j->ColourShown(); }))
            << counter;
        for (int frame = 0; frame < 30000 && !player.IsDone(); ++frame) engine.RunFrame();
        ASSERT_TRUE(player.IsDone()) << counter;
        EXPECT_TRUE(player.GetPlan().Won()) << counter;
        EXPECT_TRUE(player.GetOutcomes().back().won) << player.GetOutcomes().back().Describe();
    }
}

}  // namespace
}  // namespace jelly::test
