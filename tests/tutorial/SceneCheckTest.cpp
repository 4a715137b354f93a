// The manager's check of its scene's tutorial data at its first frame: trigger kinds without their
// targets, distance and collision records without their objects, stages and tutorials that never run.
// Each is one warning or error of the engine log, whatever the tutorial log's debug mode.

#include <string>
#include <vector>

#include "TutorialFixture.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

/// One warning or error line of the engine log.
struct Report {
    platform::LogLevel level;
    std::string text;
    std::string context;
    friend bool operator==(const Report&, const Report&) = default;
};

std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << (r.level == platform::LogLevel::Error ? "error: " : "warning: ") << r.text << " ["
               << r.context << "]";
}

Report Error(std::string text, std::string context) {
    return {platform::LogLevel::Error, std::move(text), std::move(context)};
}
Report Warning(std::string text, std::string context) {
    return {platform::LogLevel::Warning, std::move(text), std::move(context)};
}

/// The warnings and errors of the engine log so far.
std::vector<Report> Reports(const platform::CaptureSink& log) {
    std::vector<Report> reports;
    for (const platform::LogLine& line : log.Lines()) {
        if (line.level != platform::LogLevel::Info) reports.push_back({line.level, line.text, line.context});
    }
    return reports;
}

class SceneCheck : public TutorialTest, public ::testing::WithParamInterface<bool> {};

json Button(const std::string& id) {
    return {{"id", id}, {"name", id}, {"components", {{{"type", "Button"}}}}};
}

json Placed(const std::string& id) {
    return {{"id", id}, {"name", id}, {"transform", {{"position", {0, 0, 0}}}}};
}

// Every kind of mistake at once, in stages that the run never reaches as well as the first one: each is
// reported once at the first frame, naming the stage's object and the field, with the debug mode off
// (the tutorial log then says nothing at all) as with it on. Sound stages and switched-off stray
// stages are not reported.
TEST_P(SceneCheck, ReportsEachMistakeOnceAtTheFirstFrameWhateverTheDebugMode) {
    const bool debugMode = GetParam();
    json tutorials = {
        TutorialObject(
            "T0",
            {StageObject("No end button", {{"StageEndTrigger", "ButtonClick"}}),
             StageObject("Fine",
                         {{"StageStartTrigger", "ButtonClick"},
                          {"StartButtonTarget", {{"ref", "go"}}},
                          {"StageEndTrigger", "Distance"},
                          {"EndDistanceTriggerTarget", {{"A", {{"ref", "a"}}}, {"B", {{"ref", "b"}}}}}}),
             StageObject("No event", {{"StageStartTrigger", "Event"}, {"StageEndTrigger", "ManualCall"}}),
             StageObject(
                 "Wrong collider",
                 {{"StageStartTrigger", "Collision"},
                  {"StartCollisionTarget",
                   {{"CollisionTag", "Player"}, {"Collider2D", true}, {"YourCollider", {{"ref", "pad"}}}}},
                  {"StageEndTrigger", "Collision"},
                  {"EndCollisionTarget", {{"CollisionTag", "Player"}}}}),
             StageObject("Half distance", {{"StageStartTrigger", "Distance"},
                                           {"StartDistanceTriggerTarget", {{"MinDistance", 2}}},
                                           {"StageEndTrigger", "Distance"},
                                           {"EndDistanceTriggerTarget", {{"A", {{"ref", "a"}}}}}})}),
        TutorialObject("T1", {StageObject("Manual", {{"StageStartTrigger", "ManualCall"},
                                                     {"StageEndTrigger", "ManualCall"}})})};
    json scene = SceneWith({{"DebugMode", debugMode}}, tutorials);
    json& objects = scene["objects"];
    // A stage on the manager's own object, one beside the tutorials, a tutorial of its own outside the
    // manager, and a switched-off stage outside it.
    objects[1]["components"].push_back({{"type", "TutorialStage"}, {"TutorialStageName", "On the manager"}});
    objects[1]["children"].push_back(StageObject("Beside", {{"StageEndTrigger", "ManualCall"}}));
    objects.push_back(TutorialObject("Outside", {StageObject("Outside stage")}));
    json off = StageObject("Off");
    off["active"] = false;
    objects.push_back(off);
    for (const char* id : {"a", "b"}) objects.push_back(Placed(id));
    objects.push_back(Button("go"));
    objects.push_back({{"id", "pad"}, {"name", "Pad"}, {"components", {{{"type", "BoxCollider"}}}}});

    Start(scene);
    const std::vector<Report> expected = {
        Error(
            "Tutorial stage \"No end button\" (object \"No end button\"): StageEndTrigger is ButtonClick but "
            "EndButtonTarget is not set, so the stage can never complete",
            "No end button"),
        Error("Tutorial stage \"No event\" (object \"No event\"): StageStartTrigger is Event but "
              "StartEventTriggerTarget is not set, so the stage can never start",
              "No event"),
        Error("Tutorial stage \"Wrong collider\" (object \"Wrong collider\"): StageStartTrigger is Collision "
              "but "
              "StartCollisionTarget.YourCollider2D is not set, so the stage can never start",
              "Wrong collider"),
        Error(
            "Tutorial stage \"Wrong collider\" (object \"Wrong collider\"): StageEndTrigger is Collision but "
            "EndCollisionTarget.YourCollider is not set, so the stage can never complete",
            "Wrong collider"),
        Error(
            "Tutorial stage \"Half distance\" (object \"Half distance\"): StageStartTrigger is Distance but "
            "StartDistanceTriggerTarget.A and StartDistanceTriggerTarget.B are not set, so the stage can "
            "never "
            "start",
            "Half distance"),
        Error("Tutorial stage \"Half distance\" (object \"Half distance\"): StageEndTrigger is Distance but "
              "EndDistanceTriggerTarget.B is not set, so the stage can never complete",
              "Half distance"),
        Warning("Tutorial \"Outside\" (object \"Outside\") is not below the TutorialManager on \"Manager\", "
                "so it "
                "never runs",
                "Outside"),
        Warning(
            "Tutorial stage \"On the manager\" (object \"Manager\") is on the TutorialManager's own object, "
            "not below a Tutorial, so it never runs",
            "Manager"),
        Warning(
            "Tutorial stage \"Beside\" (object \"Beside\") is not below any Tutorial of the TutorialManager "
            "on \"Manager\", so it never runs",
            "Beside"),
    };
    EXPECT_THAT(Reports(log), ElementsAreArray(expected));

    // Played on through every stage: the reports are not repeated.
    for (const char* stage :
         {"No end button", "Fine", "No event", "Wrong collider", "Half distance", "Manual"}) {
        SCOPED_TRACE(stage);
        engine.RunFrames(3);
        StageNamed(stage).StageCompleted();
    }
    engine.RunFrames(3);
    EXPECT_TRUE(TutorialNamed("T1").IsCompleted());
    EXPECT_THAT(Reports(log), ElementsAreArray(expected));
    if (!debugMode) {
        EXPECT_THAT(TutorialLog(), IsEmpty()) << "the tutorial log stays as quiet as it was";
    } else {
        EXPECT_THAT(TutorialLog(), Not(IsEmpty()));
    }
}

INSTANTIATE_TEST_SUITE_P(Tutorial, SceneCheck, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "DebugModeOn" : "DebugModeOff";
                         });

using SceneCheckTutorial = TutorialTest;

// A distance record missing its B is reported once at the first frame, and the tutorial log's own line
// still comes at every test, pointing at A.
TEST_F(SceneCheckTutorial, AHalfDistanceRecordIsReportedOnceBesideItsLineEveryFrame) {
    Start(SceneWith(
        {},
        {TutorialObject("T0", {StageObject("Near", {{"StageStartTrigger", "Distance"},
                                                    {"StartDistanceTriggerTarget", {{"A", {{"ref", "a"}}}}},
                                                    {"StageEndTrigger", "ManualCall"}})})},
        {Placed("a")}));
    EXPECT_THAT(Reports(log),
                ElementsAre(Error("Tutorial stage \"Near\" (object \"Near\"): StageStartTrigger is "
                                  "Distance but StartDistanceTriggerTarget.B is not set, so the "
                                  "stage can never start",
                                  "Near")));
    log.Clear();
    engine.RunFrames(3);
    EXPECT_THAT(Reports(log), IsEmpty());
    const TutorialLine bMissing{kError, "Tutorial Distance Trigger Error: B is null !!", "a"};
    EXPECT_THAT(TutorialLog(), ElementsAre(bMissing, bMissing, bMissing));
}

// A module list entry naming an object without a module is refused when the scene data is read, with the
// file, the place in it and the object: nothing is left for the manager to find.
TEST_F(SceneCheckTutorial, AModuleEntryThatIsNoModuleIsRefusedWhenTheSceneIsRead) {
    json scene =
        SceneWith({}, {TutorialObject("T0", {StageObject("Show", {{"MyModules", {{{"ref", "go"}}}}})})},
                  {Button("go")});
    auto loaded = platform::SceneLoader::FromJson(scene, "tutorial.json", nullptr);
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error(),
                HasSubstr("tutorial.json: at /objects/1/children/0/children/0/components/0/MyModules/0"));
    EXPECT_THAT(loaded.error(), HasSubstr("a reference to a component of type"));
    EXPECT_THAT(loaded.error(), HasSubstr("\"Manager/T0/Show\""));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
