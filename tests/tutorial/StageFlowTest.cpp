// Tutorials and stages running in order: automatic starts and ends with their delays, button clicks,
// manual calls, and the index lookups of the manager.

#include "TutorialFixture.h"
#include "platform/ui/Button.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using StageFlow = TutorialTest;

/// A module object (switched on in the scene) with the id and name `name`.
json ModuleObject(const std::string& name) {
    // One string serves as both id and name, so a test can use the same word in a reference such
    // as ModuleRef("Hand") and in a lookup such as Named("Hand").
    return {{"id", name}, {"name", name}, {"components", {{{"type", "TutorialModule"}}}}};
}

// The start wait and the end wait run side by side from the moment the stage is wired. With a
// start delay of 2 s and an end delay of 1 s, the end comes at 1.05 s and the start at 2 s, so the
// stage is already over when its start routine resumes.
TEST_F(StageFlow, AutomaticEndCompletesBeforeALongerStartDelayEndsAndTheLateStartLeavesTheModulesOff) {
    Start(SceneWith({},
                    {TutorialObject("T0", {StageObject("S0", {{"startDelay", 2},
                                                              {"endDelay", 1},
                                                              {"StageEndTrigger", "AutomaticRun"},
                                                              {"MyModules", {ModuleRef("Hand")}}}),
                                           StageObject("S1", {{"StageStartTrigger", "ManualCall"},
                                                              {"StageEndTrigger", "ManualCall"}})})},
                    {ModuleObject("Hand")}));
    EXPECT_FALSE(Named("Hand").IsActiveSelf()) << "Init switches the modules off";
    // Both delays count from here, so every later moment is given relative to this reading rather
    // than as an absolute time.
    const double wired = engine.GetTime().Time();

    // Stopping at 1.04 and then at 1.05 pins the end to its exact moment: 1 s of endDelay plus the
    // fixed 0.05 s.
    RunUntil(wired + 1.04);
    EXPECT_FALSE(StageNamed("S0").StageIsCompleted);
    RunUntil(wired + 1.05);
    EXPECT_TRUE(StageNamed("S0").StageIsCompleted) << "endDelay + 0.05 s after the stage was wired";
    // The index is one ahead of the wired stage: S1 sits at position 1, and wiring it leaves the
    // index at 2. A value equal to the number of stages therefore means that the last one is
    // current, not that the tutorial is over.
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2) << "the next stage is wired at that moment";
    EXPECT_THAT(Messages(), ElementsAre("Stage: S0 completed"));

    RunUntil(wired + 1.99);
    EXPECT_FALSE(Named("Hand").IsActiveSelf());
    RunUntil(wired + 2.0);
    EXPECT_THAT(Messages(), ElementsAre("Stage: S0 completed", "Stage: S0 started"));
    // The end event comes before the start event here. Handlers of a stage's events cannot rely on
    // start coming first when the start delay is the longer one.
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "S0 end", "S0 start"));
    EXPECT_FALSE(Named("Hand").IsActiveSelf()) << "the stage is over: nothing would switch them off again";
}

// The parameter is the stage's startDelay in seconds.
class StageLongDelay : public TutorialTest, public ::testing::WithParamInterface<double> {};

// A start delay as long as a float allows (3.4e38 s, past the end of the game's clock) waits for ever, as
// long delays the clock can count do: the stage never shows.
TEST_P(StageLongDelay, NeverEnds) {
    // The end trigger is a manual call that the test never makes, so the start delay is the one
    // thing that could move this stage.
    Start(SceneWith({},
                    {TutorialObject("T0", {StageObject("S0", {{"startDelay", GetParam()},
                                                              {"StageEndTrigger", "ManualCall"},
                                                              {"MyModules", {ModuleRef("Hand")}}})})},
                    {ModuleObject("Hand")}));
    // A hundred frames are tiny beside even the shortest delay. What matters is that a huge value
    // does not wrap round or turn into a wait that ends at once.
    engine.RunFrames(100);
    EXPECT_THAT(Notes(), ElementsAre("T0 started"));
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_FALSE(Named("Hand").IsActiveSelf());
}

// 3.4e38 lies just below the largest finite float, about 3.4028e38. The smallest value, 1e6 s, is
// still more than eleven days.
INSTANTIATE_TEST_SUITE_P(Stage, StageLongDelay, ::testing::Values(3.4e38, 1e13, 1e6));

struct EarlyEnd {
    const char* name;
    // Start delay of the stage "Mask" in seconds; 0 still waits until the next frame.
    double startDelay;
    double completeAt;  // seconds after the stage was wired; 0: before the next frame
    bool click;         // the end button; otherwise the manager's CompleteTheTutorialStage
};

class StageEarlyEnd : public TutorialTest, public ::testing::WithParamInterface<EarlyEnd> {};

// However a stage completes while its start routine waits, the wait still ends with the start line and
// `OnStageStart`, but the modules it hid on completing stay hidden, and stay so while the next stage
// runs.
TEST_P(StageEarlyEnd, NeverShowsTheModules) {
    const EarlyEnd& c = GetParam();
    json ok = {{"id", "ok"}, {"name", "OK"}, {"components", {{{"type", "Button"}}}}};
    Start(SceneWith({},
                    {TutorialObject("T0", {StageObject("Mask", {{"startDelay", c.startDelay},
                                                                {"StageEndTrigger", "ButtonClick"},
                                                                {"EndButtonTarget", {{"ref", "ok"}}},
                                                                {"MyModules", {ModuleRef("Cutout")}}}),
                                           StageObject("After", {{"StageStartTrigger", "ManualCall"},
                                                                 {"StageEndTrigger", "ManualCall"},
                                                                 {"MyModules", {ModuleRef("Hand")}}})})},
                    {ok, ModuleObject("Cutout"), ModuleObject("Hand")}));
    // The completion time and the end of the start wait are both measured from this reading.
    const double wired = engine.GetTime().Time();
    RunUntil(wired + c.completeAt);
    // Both ways of completing must lead to the same result, so all checks after this branch are
    // shared.
    if (c.click) {
        Named("OK").Find<platform::Button>()->Press();
    } else {
        // Tutorial 0 and stage 0 are T0 and "Mask". The call returns true because that stage is
        // the current one.
        EXPECT_TRUE(Manager().CompleteTheTutorialStage(0, 0));
    }
    // Nothing below means anything unless the stage completed while its start routine was still
    // waiting, so the test stops here otherwise.
    ASSERT_TRUE(StageNamed("Mask").StageIsCompleted);

    // The extra 0.02 s takes the run past the end of the wait. With a delay of 0.5 s it stops at
    // 0.52 s; with a delay of 0 it still covers the next frame, where that wait ends.
    RunUntil(wired + c.startDelay + 0.02);
    EXPECT_THAT(Messages(), ElementsAre("Stage: Mask completed", "Stage: Mask started"))
        << "the start line still comes when the wait ends";
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "Mask end", "Mask start"));
    EXPECT_FALSE(Named("Cutout").IsActiveSelf()) << "a completed stage's modules stay off";

    // "After" has a manual start, so its module stays off until this call. Its start routine then
    // waits for the next frame, which is why frames are run before the check.
    StageNamed("After").StageStarted();
    engine.RunFrames(10);
    EXPECT_TRUE(Named("Hand").IsActiveSelf()) << "the next stage shows its own";
    EXPECT_FALSE(Named("Cutout").IsActiveSelf());
}

// The first and third rows complete the stage at 0.2 s and 0.3 s of a 0.5 s wait. The second
// clicks before any frame has run, while even a wait of 0 s is still open.
INSTANTIATE_TEST_SUITE_P(Stage, StageEarlyEnd,
                         ::testing::Values(EarlyEnd{"EndButtonDuringTheDelay", 0.5, 0.2, true},
                                           EarlyEnd{"EndButtonBeforeADelayOfZeroEnds", 0, 0, true},
                                           EarlyEnd{"CompletedThroughTheManager", 0.5, 0.3, false}),
                         CaseName<EarlyEnd>);

// With both delays at zero the module is visible for a short while only: on from the next frame,
// still on at 0.04 s, and off at 0.05 s, when the fixed addition to the end delay has passed.
TEST_F(StageFlow, ZeroDelaysShowTheModulesNextFrameAndEndAtTheFirstFrameFiftyMillisecondsOn) {
    Start(SceneWith(
        {},
        {TutorialObject(
            "T0",
            {StageObject("S0", {{"StageEndTrigger", "AutomaticRun"}, {"MyModules", {ModuleRef("Hand")}}}),
             StageObject("S1", {{"StageStartTrigger", "ManualCall"}, {"StageEndTrigger", "ManualCall"}})})},
        {ModuleObject("Hand")}));
    EXPECT_FALSE(Named("Hand").IsActiveSelf()) << "a wait of 0 s lasts until the next frame";
    const double wired = engine.GetTime().Time();
    // A single frame is enough to end a start wait of 0 s.
    engine.RunFrame();
    EXPECT_TRUE(Named("Hand").IsActiveSelf());
    RunUntil(wired + 0.04);
    EXPECT_TRUE(Named("Hand").IsActiveSelf());
    RunUntil(wired + 0.05);
    EXPECT_FALSE(Named("Hand").IsActiveSelf());
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);
}

// Completing the only stage of T0 completes T0, which starts "Empty". Having no stages, that
// tutorial completes at once, and since it is the last one the whole run ends in the same chain.
TEST_F(StageFlow, StagesAndTutorialsRunInOrderToTheEnd) {
    json button = {{"id", "ok"}, {"name", "OK"}, {"components", {{{"type", "Button"}}}}};
    Start(SceneWith({},
                    {TutorialObject("T0", {StageObject("Click", {{"StageEndTrigger", "ButtonClick"},
                                                                 {"EndButtonTarget", {{"ref", "ok"}}}})}),
                     TutorialObject("Empty", json::array())},
                    {button}));
    // The stage starts by itself, but its start event is raised a frame after wiring, so this
    // frame has to come before the press for "Click start" to precede "Click end".
    engine.RunFrame();
    Named("OK").Find<platform::Button>()->Press();
    engine.RunFrame();
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "Click start", "Click end", "T0 completed",
                                     "Empty started", "Empty completed"));
    // A tutorial's start raises an event but logs no line, so "T0 started" and "Empty started"
    // appear among the notes and not here.
    EXPECT_THAT(Messages(),
                ElementsAre("Stage: Click started", "Stage: Click completed", "Tutorial: T0 completed",
                            "Tutorial: Empty completed", "All tutorials completed!"));
    EXPECT_EQ(TutorialLog().back(), (TutorialLine{kSuccessful, "All tutorials completed!", "Manager"}));
    // Like the stage index, this one runs ahead: with tutorials at 0 and 1, a value of 2 is
    // reached once the last has been taken up.
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 2);

    // An end button clicked again changes nothing.
    const size_t before = log.Lines().size();
    // The total number of log lines is compared, so a warning or error caused by the late click
    // would show up as well as a second completion.
    Named("OK").Find<platform::Button>()->Press();
    engine.RunFrame();
    EXPECT_EQ(log.Lines().size(), before);
}

TEST_F(StageFlow, NoTutorialsReachesTheEndAtTheFirstFrame) {
    // No frame is run after Start, so the end has been reached by the time Start returns.
    Start(SceneWith({{"OnAllTutorialsCompleted", {Note("all done")}}}, json::array()));
    EXPECT_THAT(Notes(), ElementsAre("all done"));
    EXPECT_THAT(TutorialLog(), ElementsAre(TutorialLine{kSuccessful, "All tutorials completed!", "Manager"}));
}

// Two kinds of refusal are told apart. An index that does not exist logs an error, while a stage
// that exists but is not current is refused without a line. Both return false.
TEST_F(StageFlow, IndexLookupsReportUnknownIndexesAndIgnoreStagesThatAreNotCurrent) {
    Start(SceneWith({}, {TutorialObject("T0", {StageObject("A", {{"StageStartTrigger", "ManualCall"},
                                                                 {"StageEndTrigger", "ManualCall"}}),
                                               StageObject("B"), StageObject("C")})}));
    struct Case {
        int tutorial, stage;
        const char* error;  // nullptr: no line
    };
    // T0 is the only tutorial, so -1 and 1 lie just outside the range on either side. Its stages
    // are 0 to 2, so -1 and 5 are unknown, while stage 1 exists and is merely not current.
    for (Case c : {Case{0, 5, "Stage not found! tutorial index: 0, stage index: 5"},
                   Case{-1, 0, "Tutorial not found! tutorial index: -1"},
                   Case{1, 0, "Tutorial not found! tutorial index: 1"},
                   Case{0, -1, "Stage not found! tutorial index: 0, stage index: -1"}, Case{0, 1, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.tutorial) + "/" + std::to_string(c.stage));
        // Each case must see only its own lines, since the check below compares the whole log.
        log.Clear();
        EXPECT_FALSE(Manager().StageStarted(c.tutorial, c.stage));
        EXPECT_FALSE(Manager().StageCompleted(c.tutorial, c.stage));
        if (c.error != nullptr) {
            // The same line is expected twice, once from StageStarted and once from
            // StageCompleted.
            EXPECT_THAT(TutorialLog(), ElementsAre(TutorialLine{kError, c.error, "Manager"},
                                                   TutorialLine{kError, c.error, "Manager"}));
        } else {
            EXPECT_THAT(TutorialLog(), IsEmpty());
        }
    }
    EXPECT_FALSE(StageNamed("B").StageIsCompleted);
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 1) << "nothing changed";

    // The current stage answers, and a second start runs the start routine again.
    EXPECT_TRUE(Manager().StageStarted(0, 0));
    // Each start waits for the next frame before it raises its event, so a frame follows each of
    // the two calls.
    engine.RunFrame();
    EXPECT_TRUE(Manager().StageStarted(0, 0));
    engine.RunFrame();
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "A start", "A start"));
    EXPECT_TRUE(Manager().StageCompleted(0, 0));
    EXPECT_TRUE(StageNamed("A").StageIsCompleted);
}

TEST_F(StageFlow, TheSceneClosingFiresNoEventTriggerAndStoresNoProgress) {
    for (const char* kind : {"OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(kind);
        // Settings outlive a scene, so progress stored by the first pass of the loop would
        // otherwise decide where the second one begins.
        engine.GetSettings().DeleteAll();
        json lamp = {{"id", "lamp"},
                     {"name", "Lamp"},
                     {"components", {{{"type", "TutorialEventTrigger"}, {"EventType", kind}}}}};
        Start(SceneWith(
            {{"SaveTutorialProgress", true}, {"SaveStageProgress", true}},
            {TutorialObject("T0", {StageObject("Lamp off", {{"StageEndTrigger", "Event"},
                                                            {"EndEventTriggerTarget", {{"ref", "lamp"}}}}),
                                   StageObject("Next", {{"StageStartTrigger", "ManualCall"}})})},
            {lamp}));
        engine.RunFrame();
        // Confirms that progress is at stage 0 before the scene closes; the comparison after
        // closing depends on it.
        ASSERT_EQ(engine.GetSettings().GetInt("qv_savedStageIndex_0_"), 0);
        log.Clear();
        // Destroying everything takes the lamp with it, which is the kind of change that both
        // trigger kinds listen for. The stage must nevertheless stay as it is.
        engine.GetScene().DestroyAll();
        EXPECT_THAT(Messages(), IsEmpty()) << "closing the scene is not the player switching the lamp off";
        // Completing "Lamp off" would have made "Next" current, so an unchanged index shows that
        // the closing scene did not move the stored progress.
        EXPECT_EQ(engine.GetSettings().GetInt("qv_savedStageIndex_0_"), 0);
    }

    // In play, the same trigger completes its stage.
    json lamp = {{"id", "lamp"},
                 {"name", "Lamp"},
                 {"components", {{{"type", "TutorialEventTrigger"}, {"EventType", "OnDisable"}}}}};
    Start(SceneWith(
        {},
        {TutorialObject("T0", {StageObject("Lamp off", {{"StageEndTrigger", "Event"},
                                                        {"EndEventTriggerTarget", {{"ref", "lamp"}}}})})},
        {lamp}));
    // No frame is run before the check: the trigger fires and the stage completes within this
    // call.
    Named("Lamp").SetActive(false);
    EXPECT_TRUE(StageNamed("Lamp off").StageIsCompleted);
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
