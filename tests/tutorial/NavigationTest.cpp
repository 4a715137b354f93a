// Next, Back and Skip of the tutorial navigation, through its operations and through the input
// service's buttons; the progress display that follows them; and the steps reported to analytics.

#include "TutorialFixture.h"
#include "platform/services/CapturingServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Narration.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/TutorialNavigation.h"
#include "tutorial/modules/TutorialModule_Progress.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A module object, switched on in the scene, with the id and name `name`.
json NavModuleObject(const std::string& name) {
    // The triple braces nest an array, an object and one key/value pair, so `components` becomes a
    // list holding a single component object.
    return {{"id", name}, {"name", name}, {"components", {{{"type", "TutorialModule"}}}}};
}

/// A stage that starts at once, shows the module `module` (none when empty) and ends by the button
/// `button` (ManualCall when empty), with `extra` fields.
json NavStage(const std::string& name, const std::string& module, const std::string& button = "",
              json extra = json::object()) {
    // With no `button` the stage has no end of its own and waits for a call, such as the
    // navigation's Next; with one it ends when that button is pressed.
    json fields = {{"StageEndTrigger", button.empty() ? "ManualCall" : "ButtonClick"}};
    if (!button.empty()) fields["EndButtonTarget"] = {{"ref", button}};
    if (!module.empty()) fields["MyModules"] = {ModuleRef(module)};
    // Merged last, so a field in `extra` replaces one set above. The check keeps out a null, which
    // is what a bare `{}` argument becomes and which `update` would refuse by throwing.
    if (extra.is_object()) fields.update(extra);
    return StageObject(name, fields);
}

// The id doubles as the name: stages refer to the button by id, while `Click` finds it by name.
json NavButton(const std::string& id) {
    return {{"id", id}, {"name", id}, {"components", {{{"type", "Button"}}}}};
}

/// A progress display: a screen text "Progress" and its module "Bar" (always on, outside any stage).
json NavProgress(json moduleFields = json::object()) {
    // The `progressText` reference must match the id of the screen text below, since that is where
    // the module writes its words.
    json module = {{"type", "TutorialModule_Progress"}, {"text", {{"ref", "progressText"}}}};
    if (moduleFields.is_object()) module.update(moduleFields);
    // Returned as a list of two scene objects, so it can serve as the `others` of `StartThree` or
    // as the start of a longer object list.
    return json::array(
        {{{"id", "progressText"}, {"name", "Progress"}, {"components", {{{"type", "ScreenText"}}}}},
         {{"id", "Bar"}, {"name", "Bar"}, {"components", {module}}}});
}

// Fixture for tests that drive the navigation on the object "Nav". It steps time by 0.01 s a
// frame, which the expected seconds in the analytics tests rest on, and gathers what is reported
// in `calls`.
class Navigation : public TutorialTest {
protected:
    Navigation() : TutorialTest(0.01, true) {
        // Added before a scene starts, so the report of the first tutorial starting is caught too.
        // `calls` is declared further down but already exists here, because members are built
        // before the constructor body runs.
        engine.AddSystem(std::make_unique<platform::CapturingProgressionAnalytics>(calls));
    }

    /// Three stages A, B, C showing modules MA, MB, MC, ended by buttons a, b, c, in tutorial T0, and a
    /// second tutorial T1 of one stage D; the navigation on object "Nav" with `nav` fields; `manager`
    /// fields on the manager; `others` beside them.
    void StartThree(json nav = json::object(), json manager = json::object(), json stageB = json::object(),
                    json others = json::array()) {
        // A bare `{}` argument arrives as null rather than as an empty object; this gives the key
        // lookup and the assignment below an object to work on.
        if (!manager.is_object()) manager = json::object();
        // Reporting is on by default here, but a test that passes its own value keeps it, as the
        // one that sets `ReportSteps` to false does.
        if (!manager.contains("ReportSteps")) manager["ReportSteps"] = true;
        json navigation = {{"type", "TutorialNavigation"}};
        if (nav.is_object()) navigation.update(nav);
        // Ids and names here have to match those given to `NavStage` below: stage A shows MA and
        // ends by button a, and so on up to D.
        json objects = {
            NavModuleObject("MA"), NavModuleObject("MB"), NavModuleObject("MC"),
            NavModuleObject("MD"), NavButton("a"),        NavButton("b"),
            NavButton("c"),        NavButton("d"),        {{"name", "Nav"}, {"components", {navigation}}}};
        for (json& other : others) objects.push_back(other);
        // `stageB` changes the middle stage alone, so a test can give B a delay or make it ignore
        // Next while A and C stay plain.
        Start(SceneWith(manager,
                        {TutorialObject("T0", {NavStage("A", "MA", "a"), NavStage("B", "MB", "b", stageB),
                                               NavStage("C", "MC", "c")}),
                         TutorialObject("T1", {NavStage("D", "MD", "d")})},
                        objects));
        // A stage shows a frame after it is wired, so these two frames let every test begin with A
        // already on the screen.
        engine.RunFrames(2);
    }
    // Looks the component up on every call and dereferences it at once, so a scene with a "Nav"
    // object that holds a `TutorialNavigation` must have been started first.
    TutorialNavigation& Nav() { return *Named("Nav").Find<TutorialNavigation>(); }
    // Presses the button component directly, without the scripted pointer, then gives the stage
    // change two frames to take effect.
    void Click(const std::string& button) {
        Named(button).Find<platform::Button>()->Press();
        engine.RunFrames(2);
    }
    /// Which of the modules MA, MB, MC, MD are switched on, as a string of their letters.
    std::string ModulesOn() {
        // Letters come out in the fixed order A to D: MB alone gives "B", MA and MC together would
        // give "AC", and nothing switched on gives an empty string. A comparison therefore also
        // catches a module left on by mistake.
        std::string on;
        for (const char* m : {"MA", "MB", "MC", "MD"}) {
            // `m[1]` is the letter after the "M".
            if (Named(m).IsActiveSelf()) on += m[1];
        }
        return on;
    }
    /// One press of the input service's button `name`, and frames for it to act.
    void PressButton(const std::string& name) {
        // The release is queued as well, so that a second call counts as a new press; a button
        // that stays down acts once.
        scripted->Queue({.buttons = {{name, true}}});
        scripted->Queue({.buttons = {{name, false}}});
        engine.RunFrames(3);
    }

    // Reports in the order they came, as text such as "tutorial stage shown T0/A". It fills from
    // the start of the scene, so a test interested in later steps clears it first.
    platform::CallRecord calls;
};

// Goes forward to the last stage, back one, and forward again by the scene's buttons, to show that
// going back really reopens a stage instead of just switching modules.
TEST_F(Navigation, NextCompletesTheShownStageAndBackShowsThePreviousOneAgain) {
    StartThree();
    EXPECT_EQ(ModulesOn(), "A");
    EXPECT_TRUE(Nav().Next());
    engine.RunFrames(2);
    EXPECT_EQ(ModulesOn(), "B");
    EXPECT_TRUE(Nav().Next());
    engine.RunFrames(2);
    EXPECT_EQ(ModulesOn(), "C");
    // The index is one past the stage on show: 1 with A, 2 with B and 3 with C, the last of the
    // three.
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 3);

    EXPECT_TRUE(Nav().Back());
    engine.RunFrames(2);
    EXPECT_EQ(ModulesOn(), "B") << "the stage gone back to shows again, the one left goes off";
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);
    // Both must be open again: B because it is being shown once more, and C so that it can run
    // when it is reached a second time.
    EXPECT_FALSE(StageNamed("B").StageIsCompleted);
    EXPECT_FALSE(StageNamed("C").StageIsCompleted);
    EXPECT_TRUE(StageNamed("B").IsShown());

    // The stage left behind no longer hears its button; the one gone back to hears its own again.
    Click("c");
    EXPECT_EQ(ModulesOn(), "B");
    EXPECT_FALSE(StageNamed("C").StageIsCompleted);
    Click("b");
    EXPECT_EQ(ModulesOn(), "C");
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 3) << "one step on, not two";
    Click("c");
    // Ending C completes T0, and the same two frames inside `Click` are enough for T1 to start and
    // show D.
    EXPECT_TRUE(TutorialNamed("T0").IsCompleted());
    EXPECT_EQ(ModulesOn(), "D");
    EXPECT_FALSE(Nav().Back()) << "Back stays inside the running tutorial";
}

// Covers the moments with no stage to move to or from: the first stage, and the gap between one
// stage ending and a delayed one showing.
TEST_F(Navigation, BackFromTheFirstStageAndNextBeforeAStageShowsDoNothing) {
    // The one-second delay on B opens a gap in which A is finished and B is not yet on the screen.
    StartThree({}, {}, {{"startDelay", 1}});
    EXPECT_FALSE(Nav().CanGoBack());
    EXPECT_FALSE(Nav().Back());
    EXPECT_TRUE(Nav().Next());
    engine.RunFrames(2);
    EXPECT_EQ(ModulesOn(), "") << "B waits for its start delay";
    EXPECT_FALSE(Nav().Next()) << "a stage that has not shown yet is not stepped over";
    EXPECT_FALSE(StageNamed("B").StageIsCompleted);
    // Back during the wait: A shows again, and B's late start shows nothing.
    EXPECT_TRUE(Nav().Back());
    // Runs 1.5 s, past the end of B's one-second delay, so a start left pending by Back would have
    // fired by now and switched MB on.
    RunUntil(engine.GetTime().Time() + 1.5);
    EXPECT_EQ(ModulesOn(), "A");
    EXPECT_THAT(Notes(), ::testing::Not(::testing::Contains("B start")));
}

// Next is refused both as a call and through the Submit button, while pressing b still ends the
// stage.
TEST_F(Navigation, AStageThatIgnoresNextEndsOnlyByItsTrigger) {
    StartThree({}, {}, {{"IgnoreNext", true}});
    EXPECT_TRUE(Nav().Next());
    engine.RunFrames(2);
    EXPECT_EQ(ModulesOn(), "B");
    EXPECT_FALSE(Nav().Next());
    PressButton("Submit");
    EXPECT_EQ(ModulesOn(), "B");
    Click("b");
    EXPECT_EQ(ModulesOn(), "C");
}

TEST_F(Navigation, BackPassesOverStagesThatShowNothing) {
    // The scene is built by hand because the middle stage must have no module. A has no button, so
    // Next is what ends it here.
    json objects = {NavModuleObject("MA"),
                    NavModuleObject("MC"),
                    NavButton("c"),
                    {{"name", "Nav"}, {"components", {{{"type", "TutorialNavigation"}}}}}};
    Start(SceneWith({},
                    {TutorialObject("T0", {NavStage("A", "MA"),
                                           StageObject("Quiet", {{"StageEndTrigger", "AutomaticRun"}}),
                                           NavStage("C", "MC", "c")})},
                    objects));
    engine.RunFrames(2);
    ASSERT_TRUE(Nav().Next());
    // Ten frames rather than two, as the quiet stage has to start and finish by itself before C
    // can show.
    engine.RunFrames(10);
    ASSERT_TRUE(Named("MC").IsActiveSelf());
    ASSERT_TRUE(Nav().Back());
    engine.RunFrames(2);
    EXPECT_TRUE(Named("MA").IsActiveSelf());
    EXPECT_FALSE(Named("MC").IsActiveSelf());
    // From C the index drops from 3 to 1, stepping over the quiet stage; stopping there would
    // leave the screen empty.
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 1);
    // The stage passed over is reopened too, otherwise it could not run again on the way forward.
    EXPECT_FALSE(StageNamed("Quiet").StageIsCompleted);
    // Forward again: the quiet stage runs again on its way.
    ASSERT_TRUE(Nav().Next());
    engine.RunFrames(10);
    EXPECT_TRUE(StageNamed("Quiet").StageIsCompleted);
    EXPECT_TRUE(Named("MC").IsActiveSelf());
}

// The stored index counts from zero and names the stage on show, so it is 2 at C and 1 at B,
// unlike `CurrentStageIndex`, which is one higher.
TEST_F(Navigation, BackMovesTheStoredStageIndex) {
    StartThree({}, {{"SaveTutorialProgress", true}, {"SaveStageProgress", true}, {"SaveKey", "k"}});
    const std::string key = TutorialManager::SavedStageIndexKey(0, "k");
    Nav().Next();
    engine.RunFrames(2);
    Nav().Next();
    engine.RunFrames(2);
    // The fallback of -1 is no valid index, so a value that was never stored cannot pass for a
    // stored one.
    EXPECT_EQ(engine.GetSettings().GetInt(key, -1), 2);
    Nav().Back();
    // Read with no frame in between: Back has to store the new index itself, not leave it to a
    // later update.
    EXPECT_EQ(engine.GetSettings().GetInt(key, -1), 1);
}

// One run of the skip question: what is answered in turn, and what should be left afterwards.
struct SkipCase {
    const char* name;
    bool skipAll;
    std::vector<std::string> answers;  // "Skip", "Next", "Back", "Confirm", "Cancel" in turn
    std::string modulesOn;             // afterwards
    bool firstCompleted;
    bool allCompleted;
};

// Joins the navigation scene with the table of cases, so each `SkipCase` gets a fresh scene and
// its own test.
class NavigationSkip : public Navigation, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(NavigationSkip, AsksOnceThenSkips) {
    const SkipCase& c = GetParam();
    StartThree({{"SkipAll", c.skipAll}, {"SkipQuestion", {{"ref", "question"}}}}, {}, json::object(),
               {{{"id", "question"}, {"name", "Question"}}});
    // The question must be hidden from the start, before Skip has asked anything.
    EXPECT_FALSE(Named("Question").IsActiveSelf());
    for (const std::string& answer : c.answers) {
        if (answer == "Skip") Nav().Skip();
        if (answer == "Next") Nav().Next();
        if (answer == "Back") Nav().Back();
        if (answer == "Confirm") Nav().ConfirmSkip();
        if (answer == "Cancel") Nav().CancelSkip();
        // Two frames after each answer let it take effect before the next one, and let T1 show its
        // first stage after a skip.
        engine.RunFrames(2);
    }
    EXPECT_EQ(ModulesOn(), c.modulesOn);
    EXPECT_EQ(TutorialNamed("T0").IsCompleted(), c.firstCompleted);
    EXPECT_EQ(Manager().AllTutorialsCompleted(), c.allCompleted);
    // Holds for every case, whether the question was confirmed, cancelled or never asked.
    EXPECT_FALSE(Named("Question").IsActiveSelf());
}

// While the question is open, a second Skip, Next or Confirm all mean yes, so T0 ends and "D"
// shows. Back and Cancel mean no, and A stays. Confirm with no question open does nothing. With
// `SkipAll` one yes ends T1 as well, so no module is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationSkip,
    ::testing::Values(SkipCase{"SkipTwice", false, {"Skip", "Skip"}, "D", true, false},
                      SkipCase{"SkipThenNext", false, {"Skip", "Next"}, "D", true, false},
                      SkipCase{"SkipThenConfirm", false, {"Skip", "Confirm"}, "D", true, false},
                      SkipCase{"SkipThenBackCancels", false, {"Skip", "Back"}, "A", false, false},
                      SkipCase{"SkipThenCancel", false, {"Skip", "Cancel"}, "A", false, false},
                      SkipCase{"ConfirmWithoutAsking", false, {"Confirm"}, "A", false, false},
                      SkipCase{"SkipAllTwice", true, {"Skip", "Skip"}, "", true, true}),
    CaseName<SkipCase>);

// In each pair the first Skip asks and the second confirms. The frames between the pairs let T1
// start, so the second pair ends T1 and not T0 again.
TEST_F(Navigation, SkippingTheLastTutorialTellsTheManagerNoneIsLeft) {
    StartThree();
    Nav().Skip();
    Nav().Skip();
    engine.RunFrames(2);
    Nav().Skip();
    Nav().Skip();
    engine.RunFrames(2);
    EXPECT_TRUE(TutorialNamed("T1").IsCompleted());
    EXPECT_THAT(Messages(), ::testing::Contains("All tutorials completed!"));
}

// Input buttons pressed in turn from stage A, and the modules that should be on at the end.
struct KeyCase {
    const char* name;
    std::vector<std::string> buttons;
    std::string modulesOn;
};

class NavigationKeys : public Navigation, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NavigationKeys, TheInputButtonsActAsTheOperations) {
    const KeyCase& c = GetParam();
    StartThree();
    for (const std::string& button : c.buttons) PressButton(button);
    EXPECT_EQ(ModulesOn(), c.modulesOn);
}

// In the Menu, Back, Submit case Back closes the question without moving, so Submit is a plain
// Next from A to B. Had the question stayed open, Submit would have confirmed the skip and shown
// D.
INSTANTIATE_TEST_SUITE_P(Cases, NavigationKeys,
                         ::testing::Values(KeyCase{"SubmitIsNext", {"Submit"}, "B"},
                                           KeyCase{"SubmitTwice", {"Submit", "Submit"}, "C"},
                                           KeyCase{"BackGoesBack", {"Submit", "Submit", "Back"}, "B"},
                                           KeyCase{"MenuAsksMenuSkips", {"Menu", "Menu"}, "D"},
                                           KeyCase{"MenuAsksBackCancels", {"Menu", "Back", "Submit"}, "B"},
                                           KeyCase{"MenuAsksSubmitSkips", {"Menu", "Submit"}, "D"}),
                         CaseName<KeyCase>);

// Menu comes after Submit so that both are covered: a Submit that acted would leave A, and so
// would a Menu question answered by a later press.
TEST_F(Navigation, KeysDoNothingWhenSwitchedOffByTheSceneData) {
    StartThree({{"Keys", false}});
    PressButton("Submit");
    PressButton("Menu");
    EXPECT_EQ(ModulesOn(), "A");
}

TEST_F(Navigation, AHeldButtonActsOnce) {
    StartThree();
    // Held down and never released for ten frames. If each frame counted as a press, the tutorial
    // would have run on past B.
    scripted->SetButton("Submit", true);
    engine.RunFrames(10);
    EXPECT_EQ(ModulesOn(), "B");
}

// The navigation switches the object named by `BackButton` on and off as stages change: off at A,
// on at B, and off again after returning to A.
TEST_F(Navigation, TheBackButtonShowsOnlyWhileThereIsAStageToGoBackTo) {
    StartThree({{"BackButton", {{"ref", "back"}}}}, {}, json::object(),
               {{{"id", "back"}, {"name", "BackButton"}}});
    engine.RunFrames(1);
    EXPECT_FALSE(Named("BackButton").IsActiveSelf());
    Nav().Next();
    engine.RunFrames(2);
    EXPECT_TRUE(Named("BackButton").IsActiveSelf());
    Nav().Back();
    engine.RunFrames(2);
    EXPECT_FALSE(Named("BackButton").IsActiveSelf());
}

// --- The progress display ------------------------------------------------------------------------

TEST_F(Navigation, ProgressFollowsNextBackAndSkips) {
    StartThree({}, {}, json::object(), NavProgress());
    // Finds the text anew at each call, so every expectation reads what is on display at that
    // moment.
    const auto text = [&] { return Named("Progress").Find<platform::ScreenText>()->GetText(); };
    EXPECT_EQ(text(), "1 of 3");
    Nav().Next();
    engine.RunFrames(2);
    EXPECT_EQ(text(), "2 of 3");
    Nav().Next();
    engine.RunFrames(2);
    EXPECT_EQ(text(), "3 of 3");
    Nav().Back();
    engine.RunFrames(2);
    EXPECT_EQ(text(), "2 of 3");
    // Skipping from B ends T0 whatever stage it is at, and the count then restarts with the stages
    // of T1.
    Nav().Skip();
    Nav().Skip();
    engine.RunFrames(2);
    EXPECT_EQ(text(), "1 of 1") << "the next tutorial has one stage";
    Nav().Skip();
    Nav().Skip();
    engine.RunFrames(2);
    EXPECT_EQ(text(), "") << "no tutorial runs";
}

// The display's own fields, how far to step, and the words expected.
struct ProgressCase {
    const char* name;
    json fields;
    int stagesDone;  // Next presses before reading
    std::string expected;
};

class ProgressWords : public Navigation, public ::testing::WithParamInterface<ProgressCase> {};

// Only stages with something to show count: "Quiet" (no module) and "Counter" (a progress display of
// its own alone) are left out of the total, and a stage that shows nothing keeps the place before it.
TEST_P(ProgressWords, CountOnlyStagesThatShowSomething) {
    const ProgressCase& c = GetParam();
    json objects = NavProgress(c.fields);
    for (const char* m : {"MA", "MC"}) objects.push_back(NavModuleObject(m));
    // This second display belongs to the stage "Counter" and has no `text` of its own; it is there
    // to be a module that does not make its stage count.
    objects.push_back(
        {{"id", "Bar2"}, {"name", "Bar2"}, {"components", {{{"type", "TutorialModule_Progress"}}}}});
    objects.push_back({{"name", "Nav"}, {"components", {{{"type", "TutorialNavigation"}}}}});
    // Four stages, of which A and C count, hence a total of 2. None has an end button, so each
    // step forward is made by Next.
    Start(SceneWith(
        {},
        {TutorialObject("T0", {NavStage("A", "MA"), StageObject("Quiet", {{"StageEndTrigger", "ManualCall"}}),
                               StageObject("Counter", {{"StageEndTrigger", "ManualCall"},
                                                       {"MyModules", {ModuleRef("Bar2")}}}),
                               NavStage("C", "MC")})},
        objects));
    engine.RunFrames(2);
    // One press from A lands on "Quiet", which shows nothing, so the display should still read "1
    // of 2".
    for (int i = 0; i < c.stagesDone; ++i) {
        Nav().Next();
        engine.RunFrames(2);
    }
    EXPECT_EQ(Named("Progress").Find<platform::ScreenText>()->GetText(), c.expected);
}

// The default words are "{n} of {total}" in effect, and `Format` replaces them. With `Dots`, each
// counted stage gets one mark, separated by spaces: at A of two stages that is "#" for the place
// reached and "-" for C.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressWords,
    ::testing::Values(ProgressCase{"First", json::object(), 0, "1 of 2"},
                      ProgressCase{"QuietStageKeepsThePlace", json::object(), 1, "1 of 2"},
                      ProgressCase{"OwnFormat", {{"Format", "Step {n}/{total}"}}, 0, "Step 1/2"},
                      ProgressCase{"Dots", {{"Dots", true}, {"DotOn", "#"}, {"DotOff", "-"}}, 0, "# -"}),
    CaseName<ProgressCase>);

// --- Analytics ----------------------------------------------------------------------------------

TEST_F(Navigation, StepsAreReportedWithTheSecondsEachStageWasShown) {
    StartThree();
    // T0 starting and A showing are already recorded by now; they are dropped because
    // `ElementsAre` below demands the exact list.
    calls.clear();
    RunUntil(engine.GetTime().Time() + 1.0);
    Nav().Next();
    engine.RunFrames(2);
    RunUntil(engine.GetTime().Time() + 0.5);
    Nav().Back();
    engine.RunFrames(2);
    // The confirmed skip yields two reports, first the stage with its seconds and then the
    // tutorial, before T1 is reported as started.
    Nav().Skip();
    Nav().Skip();
    engine.RunFrames(1);
    // A shows a frame after the stage is wired (its start routine), so it has been on 0.01 s longer
    // than the waits; B likewise; A again after Back.
    EXPECT_THAT(calls, ElementsAre("tutorial stage completed T0/A 1.01s", "tutorial stage shown T0/B",
                                   "tutorial stage back T0/B 0.51s", "tutorial stage shown T0/A",
                                   "tutorial stage skipped T0/A 0.01s", "tutorial tutorial skipped T0",
                                   "tutorial tutorial started T1", "tutorial stage shown T1/D"));
}

TEST_F(Navigation, AStartIsReportedBeforeTheFirstStage) {
    StartThree();
    // An assertion that stops the test, so the two reads below cannot run past the end of a
    // shorter list.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "tutorial tutorial started T0");
    EXPECT_EQ(calls[1], "tutorial stage shown T0/A");
    // Ends all three stages by their own buttons, so T0 is reported as completed and not as
    // skipped.
    Click("a");
    Click("b");
    Click("c");
    EXPECT_THAT(calls, ::testing::Contains("tutorial tutorial completed T0"));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

// `calls` is not cleared here, so the empty list covers the start of T0 and the first stage as
// well as the step made by Next.
TEST_F(Navigation, AManagerThatDoesNotAskReportsNoSteps) {
    StartThree({}, {{"ReportSteps", false}});
    Nav().Next();
    engine.RunFrames(2);
    EXPECT_THAT(calls, IsEmpty());
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

// The texts of the modules a stage shows are narrated once as it shows, in hierarchy order, switched-off
// panels included and keys looked up; a stage that shows again is narrated again.
TEST_F(Navigation, EachShownStageIsNarratedOnce) {
    std::vector<std::string> said;
    // The narrator is set for the whole platform, not for this scene, and keeps a reference to
    // `said`.
    platform::SetNarrator([&](const std::string& text) { said.push_back(text); });
    // Builds one text object; `on` decides whether it is switched on in the scene.
    const auto text = [](const std::string& name, const std::string& words, bool on) {
        return json{
            {"name", name}, {"active", on}, {"components", {{{"type", "ScreenText"}, {"Text", words}}}}};
    };
    // Four texts, each for one rule: Body is switched off yet still spoken, its "@key|words" form
    // is spoken as the words after the bar, and the empty text adds neither words nor a stray
    // separator.
    json popUp = {{"id", "pop"},
                  {"name", "Pop"},
                  {"components", {{{"type", "TutorialModule"}}}},
                  {"children",
                   {text("Title", "Welcome", true), text("Body", "@demo.body|Drag the jelly", false),
                    text("Button", "Next", true), text("Empty", "", true)}}};
    json objects = {
        popUp, NavModuleObject("MB"), {{"name", "Nav"}, {"components", {{{"type", "TutorialNavigation"}}}}}};
    Start(SceneWith({}, {TutorialObject("T0", {NavStage("A", "pop"), NavStage("B", "MB")})}, objects));
    engine.RunFrames(2);
    Nav().Next();
    engine.RunFrames(2);
    Nav().Back();
    engine.RunFrames(2);
    // Has to come before the test ends: `said` is a local, and a narrator left in place would
    // write to it after it is gone.
    platform::SetNarrator(nullptr);
    // The first entry is from the start and the second from going back to A. The texts of a stage
    // are joined by ". " into one utterance.
    EXPECT_THAT(said, ElementsAre("Welcome. Drag the jelly. Next", "Welcome. Drag the jelly. Next"))
        << "B has no texts to say";
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
