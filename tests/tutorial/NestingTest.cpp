// Scene events whose listeners raise them again, and long runs of tutorials that are done as soon as
// they start: both end with the program going on, neither by running out of stack.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/ui/Button.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using ::testing::ElementsAreArray;

/// A listener that calls `operation` of the `component` on the object with id `ref`.
json Call(const std::string& ref, const std::string& component, const std::string& operation) {
    return {{"target", {{"ref", ref}, {"component", component}}}, {"operation", operation}};
}

/// A tutorial object with id and name `name`, without stages, whose started event notes "<name> started"
/// and then runs `alsoOnStart`.
json TutorialWithoutStages(const std::string& name, json alsoOnStart = json::array()) {
    json started = json::array({Note(name + " started")});
    for (json& listener : alsoOnStart) started.push_back(std::move(listener));
    return {{"id", name},
            {"name", name},
            {"components",
             {{{"type", "Tutorial"},
               {"TutorialName", name},
               {"OnThisTutorialStarted", started},
               {"OnThisTutorialCompleted", {Note(name + " completed")}}}}}};
}

class Nesting : public TutorialTest {
public:
    // For the table of cases.
    using TutorialTest::Named;
    using TutorialTest::SceneWith;

protected:
    /// The error lines that refuse a raise.
    std::vector<std::string> Refusals() const {
        std::vector<std::string> found;
        for (const platform::LogLine& line : log.Lines()) {
            if (line.level == platform::LogLevel::Error &&
                line.text.find("was raised again from inside its own listeners") != std::string::npos)
                found.push_back(line.text);
        }
        return found;
    }
};

struct LoopCase {
    const char* name;
    std::function<json()> scene;
    /// Run after the first frame: the call that starts the loop (none when the first frame does).
    std::function<void(Nesting&)> trigger;
    std::string event;  // how the error names the event and its object
};

void PrintTo(const LoopCase& c, std::ostream* out) {
    *out << c.name;
}

class EventLoop : public Nesting, public ::testing::WithParamInterface<LoopCase> {};

// Each of these raises an event from inside its own listeners without end. The raise beyond the limit
// is refused with one error naming the object and the event; the frames go on.
TEST_P(EventLoop, IsRefusedBeyondTheLimitWithOneErrorAndTheFramesGoOn) {
    const LoopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(c.scene()));
    if (c.trigger) c.trigger(*this);
    engine.RunFrames(3);
    const std::vector<std::string> refusals = Refusals();
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(c.event), std::string::npos) << refusals[0];
    EXPECT_NE(refusals[0].find(std::to_string(platform::SceneEvent::kMaxNesting) + " deep"),
              std::string::npos)
        << refusals[0];
}

json SelfClickingButton() {
    return {{"id", "button"},
            {"name", "Self-clicking button"},
            {"components",
             {{{"type", "Button"}, {"OnClick", {Note("clicked"), Call("button", "Button", "Click")}}}}}};
}

INSTANTIATE_TEST_SUITE_P(
    Loops, EventLoop,
    ::testing::Values(
        LoopCase{"ButtonWhoseClickClicksIt",
                 [] { return Nesting::SceneWith(json::object(), json::array(), {SelfClickingButton()}); },
                 [](Nesting& t) { t.Named("Self-clicking button").Find<platform::Button>()->Click(); },
                 "the scene event Button.OnClick of \"Self-clicking button\""},
        LoopCase{"TutorialWhoseStartStartsIt",
                 [] {
                     return Nesting::SceneWith(
                         json::object(),
                         {TutorialWithoutStages("A", {Call("A", "Tutorial", "StartTheTutorial")})});
                 },
                 nullptr, "the scene event Tutorial.OnThisTutorialStarted of \"A\""},
        LoopCase{"TutorialWhoseStartSkipsTheRunningTutorial",
                 [] {
                     return Nesting::SceneWith(json::object(),
                                               {TutorialWithoutStages("A", {Call("manager", "TutorialManager",
                                                                                 "SkipCurrentTutorial")}),
                                                TutorialWithoutStages("B")});
                 },
                 nullptr, "the scene event Tutorial.OnThisTutorialStarted of \"A\""},
        LoopCase{"ManagerWhoseEndShowsTheNextTutorial",
                 [] {
                     return Nesting::SceneWith(
                         {{"OnAllTutorialsCompleted",
                           {Note("all completed"), Call("manager", "TutorialManager", "ShowNextTutorial")}}},
                         {TutorialWithoutStages("A")});
                 },
                 nullptr, "the scene event TutorialManager.OnAllTutorialsCompleted of \"Manager\""}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// The listeners of the raises that were let through all ran, each once: the loop was cut at its far
// end, not lost as a whole.
TEST_F(Nesting, TheRaisesWithinTheLimitRunAllTheirListeners) {
    const json button = {
        {"id", "button"},
        {"name", "B"},
        {"components",
         {{{"type", "Button"}, {"OnClick", {Call("button", "Button", "Click"), Note("clicked")}}}}}};
    Start(SceneWith(json::object(), json::array(), {button}));
    Named("B").Find<platform::Button>()->Click();
    EXPECT_EQ(Notes(), std::vector<std::string>(platform::SceneEvent::kMaxNesting, "clicked"));
    // A later click is a fresh start, cut at the same depth.
    Notes().clear();
    Named("B").Find<platform::Button>()->Click();
    EXPECT_EQ(Notes().size(), size_t(platform::SceneEvent::kMaxNesting));
}

class ManyTutorials : public Nesting, public ::testing::WithParamInterface<int> {};

// Tutorials without stages are done as soon as they start and hand on to the next from inside their
// start. A long run of them hands on in a loop: every tutorial starts and completes in its turn in the
// first frame, then the end is raised once.
TEST_P(ManyTutorials, ThatFinishAtOnceRunInTurnWithoutNesting) {
    const int count = GetParam();
    json tutorials = json::array();
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        const std::string name = "T" + std::to_string(i);
        tutorials.push_back(TutorialWithoutStages(name));
        expected.push_back(name + " started");
        expected.push_back(name + " completed");
    }
    expected.push_back("all completed");
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith({{"SaveTutorialProgress", true},
                                             {"SaveKey", "K"},
                                             {"OnAllTutorialsCompleted", {Note("all completed")}}},
                                            tutorials)));
    EXPECT_THAT(Notes(), ElementsAreArray(expected));
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), count);
    EXPECT_EQ(engine.GetSettings().GetInt(TutorialManager::SavedTutorialIndexKey("K"), -1), count - 1);
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "All tutorials completed!");
}

// A few, and enough to have run out of stack (under the address checker) when each started the next
// from inside itself.
INSTANTIATE_TEST_SUITE_P(Counts, ManyTutorials, ::testing::Values(3, 20'000));

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
