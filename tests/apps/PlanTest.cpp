// Plans of a run: their lines read into steps (or refused with the file, line and what was expected),
// and played on a running engine, where each step waits for its frame or for the tutorial log, and an
// expectation that does not hold ends the run with a line that says what the screen, the settings or
// the log said instead.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/ui/UiTestScene.h"
#include "common/Plan.h"
#include "common/PlannedInput.h"
#include "common/ScriptedPresses.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiInput.h"

namespace apps {
namespace {

using Step = Plan::Step;

// One line of a plan and what the single step read from it must hold. What the line does not give
// is expected empty: the "StageStarted" case has 0 frames and no text.
struct ReadCase {
    const char* name;
    const char* line;
    Step::When when;
    Step::Does does;
    // The N of "at frame N", "after N frames" or "by frame N": 30, 1 and 400 in the cases below,
    // and 0 where the line names no frame.
    int64_t frames;
    // The log text the step waits for. A stage or tutorial is expected to be turned into its log
    // line: stage "Press Plant" started becomes "Stage: Press Plant started".
    const char* logText;
    // Compared with the step's `name`, which serves several kinds of step: a button, a text
    // object, an axis or a stored key.
    const char* named;
    // The value an expectation compares with, kept as text even for a number ("-3"). For a
    // deadline it is the wording that its failure line repeats, such as stage "Go" completed.
    const char* text;
};

class PlanRead : public ::testing::TestWithParam<ReadCase> {};

// Each case's line is wrapped in a comment line, an empty line and a trailing comment, so every
// case also checks that these make no step of their own.
TEST_P(PlanRead, TakesALineApart) {
    const ReadCase& c = GetParam();
    auto steps = Plan::Parse(std::string("# a comment\n\n") + c.line + "  # and another\n", "t.plan");
    ASSERT_TRUE(steps) << steps.error();
    ASSERT_EQ(steps->size(), 1U);
    const Step& step = steps->front();
    EXPECT_EQ(step.line, 3);
    EXPECT_EQ(step.when, c.when);
    EXPECT_EQ(step.does, c.does);
    EXPECT_EQ(step.frames, c.frames);
    EXPECT_EQ(step.logText, c.logText);
    EXPECT_EQ(step.name, c.named);
    EXPECT_EQ(step.text, c.text);
}

// The lambda at the end turns `name` into part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlanRead,
    ::testing::Values(
        ReadCase{"AtFrame", "at frame 30: pointer down 10,20", Step::When::AtFrame, Step::Does::PointerDown,
                 30, "", "", ""},
        ReadCase{"AfterFrames", "after 1 frame: pointer up", Step::When::AfterFrames, Step::Does::PointerUp,
                 1, "", "", ""},
        ReadCase{"StageStarted", "when stage \"Press Plant\" started: press \"Plant\"", Step::When::LogSays,
                 Step::Does::Press, 0, "Stage: Press Plant started", "Plant", ""},
        ReadCase{"TutorialCompleted", "when tutorial \"Walk\" completed: quit", Step::When::LogSays,
                 Step::Does::Quit, 0, "Tutorial: Walk completed", "", ""},
        ReadCase{"LogSays", "when the log says \"a: b\": expect text \"Hint\" reads \"Tap: go\"",
                 Step::When::LogSays, Step::Does::ExpectText, 0, "a: b", "Hint", "Tap: go"},
        ReadCase{"AtTheEnd", "at the end: expect stored \"coins\" is -3", Step::When::AtEnd,
                 Step::Does::ExpectStored, 0, "", "coins", "-3"},
        ReadCase{"StoredString", "expect stored \"name\" is \"Ada\"", Step::When::Now,
                 Step::Does::ExpectStored, 0, "", "name", "Ada"},
        ReadCase{"StoredMissing", "expect stored \"name\" is missing", Step::When::Now,
                 Step::Does::ExpectStoredMissing, 0, "", "name", ""},
        ReadCase{"Axis", "axis Vertical -0.5", Step::When::Now, Step::Does::Axis, 0, "", "Vertical", ""},
        ReadCase{"Deadline", "expect stage \"Go\" completed by frame 400", Step::When::Now,
                 Step::Does::Deadline, 400, "Stage: Go completed", "", "stage \"Go\" completed"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A pixel place has two numbers and a world place three. Both are kept in the same three-part
// vector, so `world` is what tells them apart; a pixel place has 0 as its third part.
TEST(PlanRead, ReadsPlacesInPixelsAndInTheWorld) {
    auto steps = Plan::Parse("pointer down 10,20\npointer move world 1,-2.5,3\npointer up\n", "t.plan");
    ASSERT_TRUE(steps) << steps.error();
    ASSERT_EQ(steps->size(), 3U);
    EXPECT_FALSE((*steps)[0].world);
    EXPECT_EQ((*steps)[0].place, platform::Vec3(10, 20, 0));
    EXPECT_TRUE((*steps)[1].world);
    EXPECT_EQ((*steps)[1].place, platform::Vec3(1, -2.5f, 3));
    EXPECT_FALSE((*steps)[2].place.has_value());
    EXPECT_TRUE(Plan::PlaysInput(*steps));
    // A plan that only checks the log plays no input. The result of `Parse` is dereferenced
    // unchecked here, so this line must stay one that parses.
    EXPECT_FALSE(Plan::PlaysInput(*Plan::Parse("expect the log says \"x\"\n", "t.plan")));
}

// A line that must be refused, with a piece of the message it must give.
struct RefusedCase {
    const char* name;
    const char* line;
    // Looked for anywhere in the message, so a case pins only the part that matters and the rest
    // of the wording may change.
    const char* says;
};

class PlanRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PlanRefuses, NamesTheLineAndWhatWasExpected) {
    auto steps = Plan::Parse(std::string("quit\n") + GetParam().line + "\n", "t.plan");
    ASSERT_FALSE(steps);
    EXPECT_TRUE(steps.error().starts_with("t.plan:2: ")) << steps.error();
    EXPECT_NE(steps.error().find(GetParam().says), std::string::npos) << steps.error();
}

// A bad condition is answered with the conditions, a bad action with the actions. An axis value
// out of range, like 2, gets the same answer as an unknown action. A deadline has its own frame,
// so it takes no condition before it.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlanRefuses,
    ::testing::Values(RefusedCase{"FrameZero", "at frame 0: quit", "expected \"at frame N\""},
                      RefusedCase{"UnquotedStage", "when stage Go started: quit", "expected \"at frame N\""},
                      RefusedCase{"UnknownWhen", "sometimes: quit", "expected \"at frame N\""},
                      RefusedCase{"NoPlace", "pointer down", "expected a place after \"pointer down\""},
                      RefusedCase{"ShortWorldPoint", "pointer move world 1,2", "expected a place"},
                      RefusedCase{"AxisOutOfRange", "axis Horizontal 2", "expected pointer down"},
                      RefusedCase{"UnknownAction", "jump", "expected pointer down"},
                      RefusedCase{"StoredNeither", "expect stored \"k\" is maybe", "expected a whole number"},
                      RefusedCase{"DeadlineWithWhen", "at frame 3: expect stage \"Go\" completed by frame 9",
                                  "a line of its own"},
                      RefusedCase{"OpenQuote", "press \"Play", "a quote is not closed"},
                      RefusedCase{"NothingToDo", "at frame 3:", "nothing to do"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

/// What the test does before a frame runs: writes the label, or a log line.
struct Before {
    // Counted from 1, like the loop in the test. The entry is applied just before that frame runs,
    // so the plan can already see it in the same frame.
    int frame;
    const char* label;  ///< null: leaves it
    const char* log;    ///< null: none
};

// A plan, what happens around it while it plays, and how the run must end.
struct PlayCase {
    const char* name;
    const char* plan;
    // Entries may stand in any order, since the whole list is gone through before each frame.
    std::vector<Before> script;
    // The most frames to run; a quit request stops the loop sooner. Where no quit is expected,
    // this is also the frame named in a failure line, as in "(frame 5)".
    int frames;
    /// The failure line's text after "plan t.plan:", empty when the plan must hold; and the frame the
    /// run asks to end in (0: it must not ask).
    const char* failure;
    // A plan needs no quit step to ask: "TextHolds" must end in frame 3, when its last step is
    // done, and a failed expectation ends the run in its own frame. It stays 0 when a step is
    // still waited for, or stands "at the end".
    int quitsAt;
};

class PlanPlays : public platform::test::UiSceneTest, public ::testing::WithParamInterface<PlayCase> {
protected:
    // Runs after the member initialisers below, so the systems are already added. The stored cases
    // compare with these two values and rely on "gems" never being set.
    PlanPlays() {
        label =
            engine.CreateObject("Label", &canvasObject->GetTransform()).AddComponent<platform::ScreenText>();
        engine.GetSettings().SetInt("coins", 12);
        engine.GetSettings().SetString("name", "Ada");
    }

    platform::ScreenText* label = nullptr;
    // Members are initialised in the order they are declared, so the interface, the input and the
    // presses join the engine in that order, and a test's plan after them.
    platform::UiInput& ui = engine.AddSystem(std::make_unique<platform::UiInput>());
    platform::Input& input = engine.AddSystem(std::make_unique<platform::Input>());
    // The input owns the source; this reference is kept so that the plan can be given the same
    // object to move. It must be declared after `input`.
    PlannedInput& planned = input.SetSource(std::make_unique<PlannedInput>());
    // Starts with an empty list of names, so it has no presses of its own; it is there to be
    // handed to the plan.
    ScriptedPresses& presses =
        engine.AddSystem(std::make_unique<ScriptedPresses>(engine, std::vector<std::string>{}));
};

TEST_P(PlanPlays, WaitsForItsMomentAndChecksWhatHolds) {
    const PlayCase& c = GetParam();
    auto steps = Plan::Parse(c.plan, "t.plan");
    ASSERT_TRUE(steps) << steps.error();
    Plan& plan = engine.AddSystem(
        std::make_unique<Plan>(engine, std::move(*steps), "t.plan", "test", &planned, presses));
    ::testing::internal::CaptureStderr();
    // Stays 0 if the loop runs out without a quit request, which is what `quitsAt` of 0 compares
    // with.
    int quitAt = 0;
    for (int frame = 1; frame <= c.frames; ++frame) {
        for (const Before& before : c.script) {
            if (before.frame != frame) continue;
            if (before.label != nullptr) label->SetText(before.label);
            if (before.log != nullptr) platform::Log::Info(before.log);
        }
        // The script comes before the frame: in "WaitsForTheStage" the label and the log line are
        // both set before frame 4, and the plan must check and quit in frame 4.
        engine.RunFrame();
        if (engine.IsQuitRequested()) {
            quitAt = frame;
            break;
        }
    }
    // Called whether the run quit or ran out of frames. Steps "at the end" are settled by now, and
    // conditions that never came are reported. After a quit step it must report nothing, though a
    // later step was never played.
    plan.Finish();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(quitAt, c.quitsAt);
    if (*c.failure == '\0') {
        EXPECT_FALSE(plan.Failed()) << said;
        // The script's own log lines must not show up here either: a plan that holds leaves stderr
        // empty.
        EXPECT_EQ(said, "");
    } else {
        EXPECT_TRUE(plan.Failed());
        // The whole output is compared, so exactly one failure line is allowed. `failure` starts
        // with the plan's line number, giving "test: plan t.plan:1: expected ...".
        EXPECT_EQ(said, std::string("test: plan t.plan:") + c.failure + "\n");
    }
}

// Log text matches as a part of a line: "mark" is found in "the mark is here", but "Stage: Go
// started" is not in "Stage: Go on started". "After" counts from the step before: the mark in
// frame 3 and 2 frames make 5. A deadline includes its own frame: completion logged in frame 4
// meets "by frame 4", and in frame 5 it is too late.
INSTANTIATE_TEST_SUITE_P(
    Runs, PlanPlays,
    ::testing::Values(
        PlayCase{"TextHolds",
                 "at frame 3: expect text \"Label\" reads \"two\"\n",
                 {{1, "one", nullptr}, {2, "two", nullptr}},
                 10,
                 "",
                 3},
        PlayCase{"TextDiffers",
                 "at frame 3: expect text \"Label\" reads \"three\"\n",
                 {{2, "two", nullptr}},
                 10,
                 "1: expected the text \"Label\" to read \"three\"; it reads \"two\" (frame 3)",
                 3},
        PlayCase{
            "NoSuchText",
            "expect text \"Nobody\" reads \"\"\n",
            {},
            10,
            "1: expected the text \"Nobody\" to read \"\", and there is no object of that name with a text "
            "(frame 1)",
            1},
        PlayCase{"WaitsForTheStage",
                 "when stage \"Go\" started: expect text \"Label\" reads \"two\"\n",
                 {{1, "one", nullptr}, {4, "two", "Stage: Go started"}},
                 10,
                 "",
                 4},
        PlayCase{"AStageOfAnotherName",
                 "when stage \"Go\" started: quit\n",
                 {{2, nullptr, "Stage: Go on started"}},
                 5,
                 "1: the run ended before \"when stage \"Go\" started\" came (frame 5)",
                 0},
        PlayCase{"AfterTheStepBefore",
                 "when the log says \"mark\": expect text \"Label\" reads \"one\"\n"
                 "after 2 frames: expect text \"Label\" reads \"three\"\n",
                 {{3, "one", "the mark is here"}, {5, "three", nullptr}},
                 10,
                 "",
                 5},
        PlayCase{"QuitEndsThePlan",
                 "when the log says \"mark\": quit\n"
                 "after 1 frame: expect text \"Label\" reads \"never\"\n",
                 {{3, nullptr, "mark"}},
                 10,
                 "",
                 3},
        PlayCase{"DeadlineMet",
                 "expect stage \"Go\" completed by frame 4\n",
                 {{4, nullptr, "Stage: Go completed"}},
                 10,
                 "",
                 4},
        PlayCase{"DeadlineMissed",
                 "expect stage \"Go\" completed by frame 4\n",
                 {{5, nullptr, "Stage: Go completed"}},
                 10,
                 "1: expected the stage \"Go\" completed by frame 4; it was not (frame 4)",
                 4},
        PlayCase{"RunEndsBeforeTheDeadline",
                 "expect tutorial \"Walk\" completed by frame 40\n",
                 {},
                 6,
                 "1: the run ended before the tutorial \"Walk\" completed (frame 6)",
                 0},
        PlayCase{"StoredHolds",
                 "expect stored \"coins\" is 12\nexpect stored \"name\" is \"Ada\"\nexpect stored \"gems\" "
                 "is missing\n",
                 {},
                 10,
                 "",
                 1},
        PlayCase{"StoredNumberDiffers",
                 "at frame 2: expect stored \"coins\" is 13\n",
                 {},
                 10,
                 "1: expected the stored \"coins\" to be 13; it is 12 (frame 2)",
                 2},
        PlayCase{"StoredStringDiffers",
                 "expect stored \"name\" is \"Bo\"\n",
                 {},
                 10,
                 "1: expected the stored \"name\" to be \"Bo\"; it is \"Ada\" (frame 1)",
                 1},
        PlayCase{"StoredAbsent",
                 "expect stored \"gems\" is 1\n",
                 {},
                 10,
                 "1: expected the stored \"gems\" to be 1; there is none (frame 1)",
                 1},
        PlayCase{"LogNotYet",
                 "at frame 2: expect the log says \"hello\"\n",
                 {{3, nullptr, "hello"}},
                 10,
                 "1: expected the log to have said \"hello\"; it has not (frame 2)",
                 2},
        PlayCase{"AtTheEndAlone",
                 "at the end: expect text \"Label\" reads \"last\"\n",
                 {{6, "last", nullptr}},
                 8,
                 "",
                 0},
        PlayCase{"AtTheEndDiffers",
                 "at the end: expect text \"Label\" reads \"last\"\n",
                 {{6, "late", nullptr}},
                 8,
                 "1: expected the text \"Label\" to read \"last\"; it reads \"late\" (frame 8)",
                 0}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

// The pointer steps move the plan's pointer between frames: the frame after a step reads it.
TEST_F(PlanPlays, PointerStepsPlayThePointer) {
    auto steps = Plan::Parse(
        "at frame 2: pointer down 100,200\nafter 2 frames: pointer move 150,250\n"
        "after 1 frame: pointer up\n",
        "t.plan");
    ASSERT_TRUE(steps) << steps.error();
    engine.AddSystem(std::make_unique<Plan>(engine, std::move(*steps), "t.plan", "test", &planned, presses));
    std::vector<std::string> seen;
    // This loop does not stop at a quit request, because the effect of the last step shows only in
    // the frame after it.
    for (int frame = 1; frame <= 6; ++frame) {
        engine.RunFrame();
        const platform::Vec2 at = input.PointerPosition();
        seen.push_back(std::string(input.PointerHeld() ? "down " : "up ") + std::to_string(int(at.x)) + "," +
                       std::to_string(int(at.y)));
    }
    // The steps play in frames 2, 4 (2 + 2) and 5 (4 + 1), so their effects are read in frames 3,
    // 5 and 6. In frame 4 the pointer is still down at its first place, and coming up leaves it
    // where it last moved.
    EXPECT_EQ(seen, (std::vector<std::string>{"up 0,0", "up 0,0", "down 100,200", "down 100,200",
                                              "down 150,250", "up 150,250"}));
}

}  // namespace
}  // namespace apps
