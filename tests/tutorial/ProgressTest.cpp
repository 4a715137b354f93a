// Progress kept in stored settings and restored at the first frame, the do-not-show-again flag, a
// second manager in the scene, and the operations that complete or skip tutorials and stages.

#include <climits>
#include <map>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "TutorialFixture.h"
#include "platform/ui/Button.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Stored = std::map<std::string, int>;

/// Reads every value of the in-memory stored settings the fixture gives the engine.
struct SettingsReader {
    static Stored All(const platform::StoredSettings& settings) {
        const auto* memory = dynamic_cast<const platform::MemorySettings*>(&settings);
        if (memory == nullptr) {
            ADD_FAILURE() << "the engine's stored settings are not kept in memory";
            return {};
        }
        Stored ints;
        for (const auto& [key, value] : memory->Values()) {
            if (const int* number = std::get_if<int>(&value)) {
                ints[key] = *number;
            } else {
                ADD_FAILURE() << "a text value is stored under " << key;
            }
        }
        return ints;
    }
};

/// A stage that starts by itself and waits for outside code to complete it.
json Waiting(const std::string& name) {
    return StageObject(name, {{"StageEndTrigger", "ManualCall"}});
}

/// T0 with the stages A, B, C; T1 with D; T2 with E; T3 with F.
json FourTutorials() {
    return {TutorialObject("T0", {Waiting("A"), Waiting("B"), Waiting("C")}),
            TutorialObject("T1", {Waiting("D")}), TutorialObject("T2", {Waiting("E")}),
            TutorialObject("T3", {Waiting("F")})};
}

/// Manager fields that save progress under `key` and note "all done" when no tutorial is left.
json Saving(const std::string& key, bool stages, json more = json::object()) {
    json fields = {{"SaveTutorialProgress", true},
                   {"SaveStageProgress", stages},
                   {"SaveKey", key},
                   {"OnAllTutorialsCompleted", {Note("all done")}}};
    fields.update(more);
    return fields;
}

class ProgressTest : public TutorialTest {
protected:
    Stored StoredValues() { return SettingsReader::All(engine.GetSettings()); }
    void Store(const Stored& values) {
        for (const auto& [key, value] : values) engine.GetSettings().SetInt(key, value);
    }
    /// Takes the whole scene down, as when the game leaves the level; the stored settings stay.
    void Unload() {
        engine.GetScene().DestroyAll();
        log.Clear();
    }
    std::vector<std::string> AllStageNames() { return {"A", "B", "C", "D", "E", "F"}; }
    std::vector<std::string> AllTutorialNames() { return {"T0", "T1", "T2", "T3"}; }
};

using Progress = ProgressTest;

// --- Restoring at the first frame -----------------------------------------------------------------

struct Restore {
    const char* name;
    std::string key;
    bool stages;                     // SaveStageProgress
    Stored before;                   // stored before the first frame
    std::vector<std::string> notes;  // after the first frame and one more
    int current;                     // GetCurrentTutorialIndex()
    std::vector<int> stageIndexes;   // CurrentStageIndex of T0..T3
    Stored after;
    std::vector<std::string> messages;
};

void PrintTo(const Restore& c, std::ostream* out) {
    *out << c.name;
}

const Restore kRestores[] = {
    {"TutorialTwoStartsTheThird",
     "",
     false,
     {{"qv_savedTutorialIndex_", 2}, {"qv_savedStageIndex_0_", 1}},
     {"T0 started", "T0 completed", "T1 started", "T1 completed", "T2 started", "E start"},
     3,
     {0, 0, 1, 0},
     {{"qv_savedTutorialIndex_", 2}, {"qv_savedStageIndex_0_", 1}},
     {"Stage: E started"}},
    {"StageOneReplaysTwoStages",
     "Key",
     true,
     {{"qv_savedTutorialIndex_Key", 1}, {"qv_savedStageIndex_0_Key", 1}},
     {"T0 started", "A start", "A end", "B start", "B end", "T0 completed", "T1 started", "D start"},
     2,
     {1, 1, 0, 0},
     {{"qv_savedTutorialIndex_Key", 1}, {"qv_savedStageIndex_0_Key", 1}, {"qv_savedStageIndex_1_Key", 0}},
     {"Stage: D started"}},
    {"TutorialAtTheCountReachesTheEnd",
     "Key",
     false,
     {{"qv_savedTutorialIndex_Key", 4}},
     {"T0 started", "T0 completed", "T1 started", "T1 completed", "T2 started", "T2 completed", "T3 started",
      "T3 completed", "all done"},
     4,
     {0, 0, 0, 0},
     {{"qv_savedTutorialIndex_Key", 4}},
     {"All tutorials completed!"}},
    {"TutorialBeyondTheEndStartsOver",
     "Key",
     true,
     {{"qv_savedTutorialIndex_Key", 7}},
     {"T0 started", "A start", "A end", "T0 completed", "T1 started", "D start", "D end", "T1 completed",
      "T2 started", "E start", "E end", "T2 completed", "T3 started", "F start", "F end", "T3 completed",
      "T0 started", "A start"},
     1,
     {1, 0, 0, 0},
     {{"qv_savedTutorialIndex_Key", 0}, {"qv_savedStageIndex_0_Key", 0}},
     {"Stage: A started"}},
    {"StageBeyondItsStagesStopsTheReplay",
     "Key",
     true,
     {{"qv_savedTutorialIndex_Key", 2}, {"qv_savedStageIndex_0_Key", 2}, {"qv_savedStageIndex_1_Key", 5}},
     {"T0 started", "A start", "A end", "B start", "B end", "C start", "C end", "T0 completed", "T1 started",
      "D start", "D end", "T0 started", "A start"},
     1,
     {1, 0, 0, 0},
     {{"qv_savedTutorialIndex_Key", 0}, {"qv_savedStageIndex_0_Key", 0}, {"qv_savedStageIndex_1_Key", 5}},
     {"Stage: A started"}},
    {"NegativeTutorialCountsAsNone",
     "Key",
     true,
     {{"qv_savedTutorialIndex_Key", -3}},
     {"T0 started", "A start"},
     1,
     {1, 0, 0, 0},
     {{"qv_savedTutorialIndex_Key", 0}, {"qv_savedStageIndex_0_Key", 0}},
     {"Stage: A started"}},
    {"NegativeStageCountsAsTheFirst",
     "Key",
     true,
     {{"qv_savedTutorialIndex_Key", 1}, {"qv_savedStageIndex_0_Key", -5}},
     {"T0 started", "A start", "A end", "T0 completed", "T1 started", "D start"},
     2,
     {0, 1, 0, 0},
     {{"qv_savedTutorialIndex_Key", 1}, {"qv_savedStageIndex_0_Key", -5}, {"qv_savedStageIndex_1_Key", 0}},
     {"Stage: D started"}},
};

class ProgressRestore : public ProgressTest, public ::testing::WithParamInterface<Restore> {};

// Only the tutorials before the stored one replay their events; the due one starts.
TEST_P(ProgressRestore, ReplaysEarlierStartsDueOne) {
    const Restore& c = GetParam();
    Store(c.before);
    Start(SceneWith(Saving(c.key, c.stages), FourTutorials()));
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), c.current);
    engine.RunFrame();

    EXPECT_THAT(Notes(), ElementsAreArray(c.notes));
    EXPECT_THAT(Messages(), ElementsAreArray(c.messages)) << "the replay itself logs nothing";
    EXPECT_EQ(StoredValues(), c.after);
    for (size_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(AllTutorialNames()[t]);
        EXPECT_EQ(TutorialNamed(AllTutorialNames()[t]).CurrentStageIndex, c.stageIndexes[t]);
        EXPECT_FALSE(TutorialNamed(AllTutorialNames()[t]).IsCompleted())
            << "a replay marks nothing completed";
    }
    for (const std::string& stage : AllStageNames())
        EXPECT_FALSE(StageNamed(stage).StageIsCompleted) << stage;
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressRestore, ::testing::ValuesIn(kRestores),
                         [](const ::testing::TestParamInfo<Restore>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Progress, ReplayedTutorialsAreNotStartedAgainAndTheRunGoesOnFromTheRestoredOne) {
    Store({{"qv_savedTutorialIndex_R", 3}, {"qv_savedStageIndex_0_R", 2}});
    Start(SceneWith(Saving("R", true), FourTutorials()));
    Notes().clear();
    // The lookups answer for the restored tutorial only.
    EXPECT_FALSE(Manager().StageCompleted(0, 2));
    EXPECT_TRUE(Manager().StageCompleted(3, 0));
    EXPECT_THAT(Notes(), ElementsAre("F end", "T3 completed", "all done"));
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_R", 3},
                                      {"qv_savedStageIndex_0_R", 2},
                                      {"qv_savedStageIndex_3_R", 0}}));
}

// A tutorial without stages has no stage events to replay, whatever stage index is stored for it: the
// restore passes over it to the tutorials after it.
TEST_F(Progress, TheStageReplayPassesOverATutorialWithoutStages) {
    struct Case {
        const char* name;
        json tutorials;
        Stored before;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"first",
         {TutorialObject("T0", json::array()), TutorialObject("T1", {Waiting("D")}),
          TutorialObject("T2", {Waiting("E")})},
         {{"qv_savedTutorialIndex_K", 2}, {"qv_savedStageIndex_1_K", 0}},
         {"T0 started", "T0 completed", "T1 started", "D start", "D end", "T1 completed", "T2 started",
          "E start"}},
        {"in the middle, with a stage index stored for it",
         {TutorialObject("T0", {Waiting("A")}), TutorialObject("T1", json::array()),
          TutorialObject("T2", {Waiting("E")})},
         {{"qv_savedTutorialIndex_K", 2}, {"qv_savedStageIndex_0_K", 0}, {"qv_savedStageIndex_1_K", 4}},
         {"T0 started", "A start", "A end", "T0 completed", "T1 started", "T1 completed", "T2 started",
          "E start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unload();
        engine.GetSettings().DeleteAll();
        Store(c.before);
        Start(SceneWith(Saving("K", true), c.tutorials));
        EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 3) << "the run goes on from the stored tutorial";
        engine.RunFrame();
        EXPECT_THAT(Notes(), ElementsAreArray(c.notes));
        Stored after = c.before;
        after["qv_savedStageIndex_2_K"] = 0;
        EXPECT_EQ(StoredValues(), after);
    }
}

// --- Stored keys ----------------------------------------------------------------------------------

TEST_F(Progress, KeysAreTheTextsWithTheDecimalTutorialIndexAndTheSaveKeyAppendedEvenWhenEmpty) {
    // Ten tutorials without stages finish at once and hand on to T10, the one that runs.
    json tutorials = json::array();
    for (int t = 0; t < 10; ++t) tutorials.push_back(TutorialObject("E" + std::to_string(t), json::array()));
    tutorials.push_back(TutorialObject("T10", {Waiting("A"), Waiting("B"), Waiting("C"), Waiting("D")}));
    Start(SceneWith(Saving("", true, {{"DoNotShowAgainOnceTheTutorialsAreComplete", true}}), tutorials));
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_", 10}, {"qv_savedStageIndex_10_", 0}}))
        << "the store after the start comes last and names the tutorial that runs";

    // C completes early; the tutorial goes on to B.
    EXPECT_TRUE(Manager().CompleteTheTutorialStage(10, 2));
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_", 10}, {"qv_savedStageIndex_10_", 1}}));

    // B completes, C is passed over from inside the wiring, and D waits: the store after the wiring
    // comes last and names D.
    EXPECT_TRUE(Manager().StageCompleted(10, 1));
    EXPECT_EQ(TutorialNamed("T10").CurrentStageIndex, 4);
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_", 10}, {"qv_savedStageIndex_10_", 3}}));

    EXPECT_TRUE(Manager().StageCompleted(10, 3));
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_", 10},
                                      {"qv_savedStageIndex_10_", 3},
                                      {"qv_tutorialManagerCompleted_", 1}}));
}

TEST_F(Progress, NothingIsStoredWithoutTheSwitchesAndStageIndexesOnlyWithBoth) {
    struct Case {
        bool tutorials, stages;
        Stored expected;
    };
    for (const Case& c :
         {Case{false, false, {}}, Case{false, true, {}}, Case{true, false, {{"qv_savedTutorialIndex_K", 1}}},
          Case{true,
               true,
               {{"qv_savedTutorialIndex_K", 1},
                {"qv_savedStageIndex_0_K", 2},
                {"qv_savedStageIndex_1_K", 0}}}}) {
        SCOPED_TRACE(std::to_string(c.tutorials) + "/" + std::to_string(c.stages));
        Unload();
        engine.GetSettings().DeleteAll();
        Start(SceneWith(
            {{"SaveTutorialProgress", c.tutorials}, {"SaveStageProgress", c.stages}, {"SaveKey", "K"}},
            FourTutorials()));
        ASSERT_TRUE(Manager().StageCompleted(0, 0));
        ASSERT_TRUE(Manager().StageCompleted(0, 1));
        ASSERT_TRUE(Manager().StageCompleted(0, 2));
        EXPECT_THAT(Notes(), testing::Contains("T1 started"));
        EXPECT_EQ(StoredValues(), c.expected);
    }
}

TEST_F(Progress, ManagersWithDifferentSaveKeysNeitherReadNorWriteEachOthersValues) {
    const Stored other = {{"qv_savedTutorialIndex_A", 2},
                          {"qv_savedStageIndex_0_A", 1},
                          {"qv_tutorialManagerCompleted_A", 1},
                          {"qv_savedTutorialIndex_", 3},
                          {"qv_tutorialManagerCompleted_", 1}};
    Store(other);
    Start(
        SceneWith(Saving("B", true, {{"DoNotShowAgainOnceTheTutorialsAreComplete", true}}), FourTutorials()));
    EXPECT_TRUE(Named("Manager").IsActiveSelf()) << "another key's completed flag does not count";
    EXPECT_THAT(Notes(), ElementsAre("T0 started"));
    Stored expected = other;
    expected["qv_savedTutorialIndex_B"] = 0;
    expected["qv_savedStageIndex_0_B"] = 0;
    EXPECT_EQ(StoredValues(), expected);

    // The manager of key A, in the next scene, finds its own values.
    Unload();
    Start(SceneWith(Saving("A", true), FourTutorials()));
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "A start", "A end", "B start", "B end", "T0 completed",
                                     "T1 started", "D start", "D end", "T1 completed", "T2 started"));
    expected["qv_savedStageIndex_2_A"] = 0;
    EXPECT_EQ(StoredValues(), expected) << "a missing stage index reads as 0; the replay writes nothing";
}

// --- Do not show again ----------------------------------------------------------------------------

TEST_F(Progress, TheStoredCompletedFlagSwitchesTheManagerOffAfterTheRestoreOnlyWhenOneAndAsked) {
    struct Case {
        int flag;
        bool doNotShowAgain;
        bool off;
    };
    for (Case c : {Case{1, true, true}, Case{1, false, false}, Case{2, true, false}, Case{0, true, false}}) {
        SCOPED_TRACE("flag " + std::to_string(c.flag) + ", switch " + std::to_string(c.doNotShowAgain));
        Unload();
        engine.GetSettings().DeleteAll();
        const Stored before = {{"qv_savedTutorialIndex_K", 1}, {"qv_tutorialManagerCompleted_K", c.flag}};
        Store(before);
        Start(SceneWith(Saving("K", false, {{"DoNotShowAgainOnceTheTutorialsAreComplete", c.doNotShowAgain}}),
                        FourTutorials()));
        engine.RunFrames(3);
        EXPECT_EQ(Named("Manager").IsActiveSelf(), !c.off);
        EXPECT_EQ(Manager().GetCurrentTutorialIndex(), c.off ? 1 : 2);
        if (c.off) {
            EXPECT_THAT(Notes(), ElementsAre("T0 started", "T0 completed")) << "the restore has run";
            EXPECT_THAT(Messages(), IsEmpty());
            EXPECT_EQ(StoredValues(), before);
        } else {
            EXPECT_THAT(Notes(), ElementsAre("T0 started", "T0 completed", "T1 started", "D start"));
            EXPECT_THAT(Messages(), ElementsAre("Stage: D started"));
        }
    }
}

TEST_F(Progress, WhenNoTutorialIsLeftTheFlagIsStoredTheManagerGoesOffAndTheEndIsStillLogged) {
    struct Case {
        const char* name;
        json tutorials;
    };
    for (const Case& c : {Case{"no tutorials", json::array()},
                          Case{"one tutorial", {TutorialObject("T0", {Waiting("A")})}}}) {
        SCOPED_TRACE(c.name);
        Unload();
        engine.GetSettings().DeleteAll();
        const json scene = SceneWith({{"DoNotShowAgainOnceTheTutorialsAreComplete", true},
                                      {"SaveKey", "Z"},
                                      {"OnAllTutorialsCompleted", {Note("all done")}}},
                                     c.tutorials);
        Start(scene);
        if (!c.tutorials.empty()) {
            EXPECT_TRUE(Named("Manager").IsActiveSelf());
            EXPECT_THAT(StoredValues(), IsEmpty());
            EXPECT_TRUE(Manager().StageCompleted(0, 0));
        }
        EXPECT_FALSE(Named("Manager").IsActiveSelf());
        EXPECT_EQ(StoredValues(), (Stored{{"qv_tutorialManagerCompleted_Z", 1}}));
        EXPECT_EQ(Notes().back(), "all done");
        ASSERT_FALSE(TutorialLog().empty());
        EXPECT_EQ(TutorialLog().back(), (TutorialLine{kSuccessful, "All tutorials completed!", "Manager"}));

        // At the next start the manager goes off at once.
        Unload();
        Start(scene);
        EXPECT_FALSE(Named("Manager").IsActiveSelf());
        EXPECT_THAT(Notes(), IsEmpty());
        EXPECT_THAT(Messages(), IsEmpty());
    }
}

// --- A second manager -----------------------------------------------------------------------------

TEST_F(Progress, ASecondManagerRemovesItsComponentAndLeavesItsObjectAndTutorials) {
    json second = {{"id", "second"},
                   {"name", "Second"},
                   {"components",
                    {{{"type", "TutorialManager"},
                      {"SaveTutorialProgress", true},
                      {"SaveKey", "2nd"},
                      {"OnAllTutorialsCompleted", {Note("second done")}}}}},
                   {"children", {TutorialObject("U0", {Waiting("X")})}}};
    ASSERT_NO_FATAL_FAILURE(
        Load(SceneWith(Saving("1st", false), {TutorialObject("T0", {Waiting("A")})}, {second})));
    auto* secondManager = Named("Second").Find<TutorialManager>();
    ASSERT_NE(secondManager, nullptr) << "removed at the end of the frame";
    EXPECT_FALSE(secondManager->IsEnabled()) << "switched off at once";
    EXPECT_EQ(TutorialManager::Instance.Get(), &Manager());

    engine.RunFrames(3);
    EXPECT_EQ(Named("Second").Find<TutorialManager>(), nullptr);
    EXPECT_TRUE(Named("Second").IsActiveSelf());
    EXPECT_NE(Named("U0").Find<Tutorial>(), nullptr);
    EXPECT_NE(Named("X").Find<TutorialStage>(), nullptr);
    EXPECT_EQ(TutorialManager::Instance.Get(), &Manager());
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "A start"))
        << "the second manager's tutorial never starts";
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_1st", 0}}));
    ASSERT_EQ(Manager().Tutorials.size(), 1u);
}

// --- Completing by index --------------------------------------------------------------------------

TEST_F(Progress, CompleteTheTutorialFinishesAnyTutorialAndOneCompletedEarlyIsPassedOverSilently) {
    Start(SceneWith(Saving("", false), FourTutorials()));
    Notes().clear();
    log.Clear();
    for (int index : {-1, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(Manager().CompleteTheTutorial(index));
    }
    EXPECT_THAT(TutorialLog(), IsEmpty());
    EXPECT_THAT(Notes(), IsEmpty());
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 1);

    // A later tutorial: it finishes, and the one after the running one starts; the running one stays.
    EXPECT_TRUE(Manager().CompleteTheTutorial(2));
    EXPECT_THAT(Notes(), ElementsAre("T2 completed", "T1 started"));
    EXPECT_THAT(Messages(), ElementsAre("Tutorial: T2 completed"));
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 1);
    EXPECT_FALSE(TutorialNamed("T0").IsCompleted());
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_", 1}}));

    // When T2's turn comes it is passed over without any event or line.
    Notes().clear();
    log.Clear();
    EXPECT_TRUE(Manager().CompleteTheTutorial(1));
    EXPECT_THAT(Notes(), ElementsAre("T1 completed", "T3 started"));
    EXPECT_THAT(Messages(), ElementsAre("Tutorial: T1 completed"));
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 4);
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_", 3}})) << "the tutorial that runs";

    // Completing a completed tutorial again changes nothing.
    Notes().clear();
    log.Clear();
    EXPECT_TRUE(Manager().CompleteTheTutorial(2));
    EXPECT_THAT(Notes(), IsEmpty());
    EXPECT_THAT(TutorialLog(), IsEmpty());

    EXPECT_TRUE(Manager().CompleteTheTutorial(3));
    EXPECT_THAT(Notes(), ElementsAre("T3 completed", "all done"));
    EXPECT_THAT(Messages(), ElementsAre("Tutorial: T3 completed", "All tutorials completed!"));
}

TEST_F(Progress, CompleteTheTutorialIsAnOperationThatASceneEventCallsWithTheIndex) {
    json done = {{"name", "Done"},
                 {"components",
                  {{{"type", "Button"},
                    {"OnClick",
                     {{{"target", {{"ref", "manager"}, {"component", "TutorialManager"}}},
                       {"operation", "CompleteTheTutorial"},
                       {"argument", 2}}}}}}}};
    Start(SceneWith(Saving("", false), FourTutorials(), {done}));
    Notes().clear();

    ASSERT_TRUE(Named("Done").Find<platform::Button>()->Press());
    EXPECT_THAT(Notes(), ElementsAre("T2 completed", "T1 started"));
    EXPECT_TRUE(TutorialNamed("T2").IsCompleted());
    for (const char* other : {"T0", "T1", "T3"}) EXPECT_FALSE(TutorialNamed(other).IsCompleted()) << other;
}

TEST_F(Progress, CompleteTheTutorialStageCompletesAnyStageAndOneCompletedEarlyIsPassedOver) {
    Start(SceneWith(Saving("", true), FourTutorials()));
    engine.RunFrame();
    Notes().clear();
    log.Clear();
    struct Case {
        int tutorial, stage;
    };
    for (Case c : {Case{-1, 0}, Case{4, 0}, Case{0, -1}, Case{0, 3}, Case{1, 1}, Case{INT_MAX, 0}}) {
        SCOPED_TRACE(std::to_string(c.tutorial) + "/" + std::to_string(c.stage));
        EXPECT_FALSE(Manager().CompleteTheTutorialStage(c.tutorial, c.stage));
    }
    EXPECT_THAT(TutorialLog(), IsEmpty());
    EXPECT_THAT(Notes(), IsEmpty());
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 1);

    // C, not current, completes, and its tutorial moves on to B at once.
    EXPECT_TRUE(Manager().CompleteTheTutorialStage(0, 2));
    EXPECT_TRUE(StageNamed("C").StageIsCompleted);
    EXPECT_FALSE(StageNamed("A").StageIsCompleted) << "the current stage is left as it is";
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);
    engine.RunFrame();
    EXPECT_THAT(Notes(), ElementsAre("C end", "B start"));
    EXPECT_THAT(Messages(), ElementsAre("Stage: C completed", "Stage: B started"));

    // When C's turn comes it is passed over: the tutorial finishes without C starting.
    Notes().clear();
    EXPECT_TRUE(Manager().CompleteTheTutorialStage(0, 1));
    engine.RunFrame();
    EXPECT_THAT(Notes(), ElementsAre("B end", "T0 completed", "T1 started", "D start"));
    EXPECT_EQ(
        StoredValues(),
        (Stored{{"qv_savedTutorialIndex_", 1}, {"qv_savedStageIndex_0_", 2}, {"qv_savedStageIndex_1_", 0}}))
        << "the stage index stored last is that of the stage passed over";

    // A stage of the last tutorial.
    EXPECT_TRUE(Manager().CompleteTheTutorial(1));
    EXPECT_TRUE(Manager().CompleteTheTutorial(2));
    ASSERT_EQ(Manager().GetCurrentTutorialIndex(), 4);
    Notes().clear();
    EXPECT_TRUE(Manager().CompleteTheTutorialStage(3, 0));
    EXPECT_TRUE(StageNamed("F").StageIsCompleted);
    EXPECT_THAT(Notes(), ElementsAre("F end", "T3 completed", "all done"));
}

// --- Skipping -------------------------------------------------------------------------------------

TEST_F(Progress, SkipCurrentTutorialWithoutAStartedTutorialOnlyReportsAnError) {
    struct Case {
        const char* name;
        json tutorials;
        bool firstFrame;  // run the first frame before the call
    };
    for (const Case& c : {Case{"before the first frame", FourTutorials(), false},
                          Case{"no tutorials", json::array(), true}}) {
        SCOPED_TRACE(c.name);
        Unload();
        engine.GetSettings().DeleteAll();
        ASSERT_NO_FATAL_FAILURE(Load(SceneWith(Saving("S", true), c.tutorials)));
        if (c.firstFrame) engine.RunFrame();
        Notes().clear();
        log.Clear();
        const Stored before = StoredValues();

        Manager().SkipCurrentTutorial();
        EXPECT_THAT(TutorialLog(),
                    ElementsAre(TutorialLine{
                        kError, "SkipCurrentTutorial: no tutorial has started yet, so there is none to skip",
                        "Manager"}));
        EXPECT_THAT(Notes(), IsEmpty());
        EXPECT_EQ(StoredValues(), before);
        EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 0);
        EXPECT_TRUE(Named("Manager").IsActiveSelf());
        EXPECT_FALSE(Manager().AllTutorialsCompleted());

        if (!c.firstFrame) {
            engine.RunFrame();
            EXPECT_THAT(Notes(), ElementsAre("T0 started")) << "the first frame goes on as usual";
            EXPECT_FALSE(TutorialNamed("T0").IsCompleted());
        }
    }
}

TEST_F(Progress, SkipCurrentTutorialInTheMiddleStartsTheNextAndStoresItsIndex) {
    Start(SceneWith(Saving("S", true), FourTutorials()));
    engine.RunFrame();
    Notes().clear();
    log.Clear();

    Manager().SkipCurrentTutorial();
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "A start", "A end", "B start", "B end", "C start", "C end",
                                     "T0 completed", "T1 started"));
    EXPECT_THAT(TutorialLog(), ElementsAre(TutorialLine{kSuccessful, "Tutorial: T0 skipped", "T0"}));
    EXPECT_TRUE(TutorialNamed("T0").IsCompleted());
    for (const char* stage : {"A", "B", "C"}) EXPECT_TRUE(StageNamed(stage).StageIsCompleted) << stage;
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 2);
    EXPECT_EQ(StoredValues(), (Stored{{"qv_savedTutorialIndex_S", 1},
                                      {"qv_savedStageIndex_0_S", 0},
                                      {"qv_savedStageIndex_1_S", 0}}));
    engine.RunFrame();
    EXPECT_EQ(Notes().back(), "D start") << "the next tutorial runs as usual";

    // At the next start the skipped tutorial is replayed like a finished one, and T1 runs.
    Unload();
    Start(SceneWith(Saving("S", false), FourTutorials()));
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "T0 completed", "T1 started"));
}

TEST_F(Progress, SkipCurrentTutorialOnTheLastOneSkipsItAndStopsThereASecondCallChangesNothing) {
    Start(SceneWith(Saving("S", true),
                    {TutorialObject("T0", json::array()), TutorialObject("T1", {Waiting("D")})}));
    ASSERT_EQ(Manager().GetCurrentTutorialIndex(), 2);
    engine.RunFrame();
    Notes().clear();
    log.Clear();
    const Stored before = StoredValues();
    EXPECT_EQ(before, (Stored{{"qv_savedTutorialIndex_S", 1}, {"qv_savedStageIndex_1_S", 0}}));

    Manager().SkipCurrentTutorial();
    EXPECT_THAT(Notes(), ElementsAre("T1 started", "D start", "D end", "T1 completed"))
        << "no completion event for the manager";
    EXPECT_THAT(TutorialLog(), ElementsAre(TutorialLine{kSuccessful, "Tutorial: T1 skipped", "T1"}));
    EXPECT_EQ(StoredValues(), before);
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 2);
    EXPECT_TRUE(Named("Manager").IsActiveSelf());

    Manager().SkipCurrentTutorial();
    engine.RunFrames(3);
    EXPECT_THAT(Notes(), ElementsAre("T1 started", "D start", "D end", "T1 completed"));
    EXPECT_EQ(TutorialLog().size(), 1u);
    EXPECT_EQ(StoredValues(), before);
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 2);
}

TEST_F(Progress, SkipAllTutorialsStoresTheFlagForGoodAndASecondCallDoesNothing) {
    const json scene = SceneWith(Saving("S", false), FourTutorials());
    Start(scene);
    engine.RunFrame();
    ASSERT_TRUE(Manager().StageCompleted(0, 0));
    ASSERT_TRUE(Manager().StageCompleted(0, 1));
    ASSERT_TRUE(Manager().StageCompleted(0, 2));
    Notes().clear();
    log.Clear();

    Manager().SkipAllTutorials();
    EXPECT_THAT(Notes(), ElementsAre("T1 started", "D start", "D end", "T1 completed", "T2 started",
                                     "E start", "E end", "T2 completed", "T3 started", "F start", "F end",
                                     "T3 completed", "all done"))
        << "T0, already completed, is left alone";
    EXPECT_THAT(TutorialLog(), ElementsAre(TutorialLine{kSuccessful, "Tutorial: T1 skipped", "T1"},
                                           TutorialLine{kSuccessful, "Tutorial: T2 skipped", "T2"},
                                           TutorialLine{kSuccessful, "Tutorial: T3 skipped", "T3"},
                                           TutorialLine{kSuccessful, "Skipped All Tutorials!", "Manager"}));
    EXPECT_FALSE(Named("Manager").IsActiveSelf());
    EXPECT_TRUE(Manager().AllTutorialsCompleted());
    const Stored stored = {{"qv_savedTutorialIndex_S", 1}, {"qv_tutorialManagerCompleted_S", 1}};
    EXPECT_EQ(StoredValues(), stored) << "stored without the do-not-show-again switch as well";

    Notes().clear();
    log.Clear();
    Manager().SkipAllTutorials();
    engine.RunFrames(3);
    EXPECT_THAT(Notes(), IsEmpty());
    EXPECT_THAT(TutorialLog(), IsEmpty());
    EXPECT_EQ(StoredValues(), stored);

    // A later start without the switch ignores the flag, and the flag still stops SkipAllTutorials.
    Unload();
    Start(scene);
    EXPECT_TRUE(Named("Manager").IsActiveSelf());
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "T0 completed", "T1 started"));
    Notes().clear();
    Manager().SkipAllTutorials();
    EXPECT_THAT(Notes(), IsEmpty());
    EXPECT_TRUE(Named("Manager").IsActiveSelf());
    EXPECT_EQ(StoredValues(), stored);
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
