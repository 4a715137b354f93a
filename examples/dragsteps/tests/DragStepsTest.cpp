// The game's tutorial through its real scene, headless on a fixed clock: the buttons pressed by name,
// the crate dragged with the pointer, and what the tutorial log, the screen texts and the stored
// settings say after each step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../DragStepsComponents.h"
#include "../Draggable.h"
#include "../StepBadge.h"
#include "common/Program.h"
#include "common/ScriptedPresses.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/settings/MemorySettings.h"
#include "platform/ui/ScreenText.h"

namespace dragsteps {
namespace {

// Runs the game's scene in an engine of its own for each test. `log` is declared before `engine`,
// so the capture exists before the engine is built and is destroyed after it.
class DragStepsGame : public ::testing::Test {
protected:
    static platform::EngineOptions Options() {
        // Runs for each test, which is allowed since registering again does no harm. It has to
        // come before a scene is opened, because the scene data names these components.
        RegisterDragStepsComponents();
        platform::Screen::SetSize(720, 1280);
        platform::EngineOptions options;
        // At 1/60 of a second a frame, 30 frames stand for half a second and 300 for five, however
        // fast the test runs.
        options.clock = std::make_unique<platform::FixedClock>(1.0 / 60);
        // Each test gets a new store in memory, so the tutorial index saved by one test cannot
        // change where the next one starts.
        options.settings = std::make_unique<platform::MemorySettings>();
        options.assets = std::make_unique<platform::AssetStore>(DRAGSTEPS_ASSETS);
        return options;
    }

    DragStepsGame() : engine(Options()) {
        apps::AddEngineServices(engine, "dragsteps-test", false);
        // The engine's input takes ownership of the scripted source; `pointer` only refers to it,
        // for the tests to steer.
        pointer = &platform::InputOf(engine).SetSource(std::make_unique<platform::ScriptedInput>());
    }

    // A failed ASSERT leaves only the function it stands in, so the tests wrap this call and Press
    // in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Open() { ASSERT_TRUE(engine.OpenScene("DragSteps")); }

    /// Presses the buttons `names` by name, in turn, and runs until they are pressed (or a few seconds).
    void Press(std::vector<std::string> names) {
        auto& presses = engine.AddSystem(std::make_unique<apps::ScriptedPresses>(engine, std::move(names)));
        for (int frame = 0; frame < 300 && !presses.IsDone(); ++frame) engine.RunFrame();
        // The message is put together only when the assertion fails, so front() is not called once
        // the presses are done.
        ASSERT_TRUE(presses.IsDone()) << "not pressed: " << presses.Pending().front();
        // Gives the tutorial half a second to react before the test looks at it.
        engine.RunFrames(30);
    }

    /// Where the world point `world` shows on the screen.
    static platform::Vec2 OnScreen(platform::Vec3 world) {
        // Needs an open scene with a main camera. The conversion to Vec2 drops the third
        // component.
        return platform::Vec2(platform::Camera::Main()->WorldToScreenPoint(world));
    }

    /// Drags with the pointer from the crate's middle to the world point `to`, in a few moves, and lets go.
    void DragCrateTo(platform::Vec3 to) {
        const platform::Vec3 from = Named("Crate").GetTransform().GetPosition();
        pointer->Press(OnScreen(from));
        // The press gets a frame of its own, so the crate is grabbed at its old place before the
        // pointer moves.
        engine.RunFrame();
        for (int step = 1; step <= 10; ++step) {
            // The last step has the factor 10 / 10, so the pointer ends on `to` itself. From x = 0
            // to x = 5 the moves go to 0.5, 1.0 and so on up to 5.
            pointer->MoveTo(OnScreen(from + (to - from) * (float(step) / 10)));
            engine.RunFrame();
        }
        pointer->Release();
        engine.RunFrames(30);
    }

    // Throws instead of returning null, so a misspelt name fails the test with that name in the
    // message.
    platform::SceneObject& Named(std::string_view name) {
        platform::SceneObject* found = engine.GetScene().FindByName(name);
        if (found == nullptr) throw std::runtime_error("no object named " + std::string(name));
        return *found;
    }
    // The named object must have a ScreenText, since the result of Find is used unchecked.
    std::string TextOf(std::string_view name) { return Named(name).Find<platform::ScreenText>()->GetText(); }
    bool Logged(const std::string& line) const { return log.Contains(line); }
    /// The stored whole number under `key`; -1 when there is none.
    int Stored(std::string_view key) { return engine.GetSettings().GetInt(key, -1); }

    platform::ScopedLogCapture log;
    platform::Engine engine;
    platform::ScriptedInput* pointer = nullptr;
};

TEST_F(DragStepsGame, TheTutorialShowsEachStepAndEndsWhenTheCrateIsInTheBin) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Lets the scene start and the first stage show before the checks.
    engine.RunFrames(30);
    EXPECT_TRUE(Logged("Stage: Welcome started"));
    EXPECT_EQ(TextOf("Step"), "Step 1 of 3");
    EXPECT_EQ(TextOf("Welcome PopUp Message"), "Drag the crate into the bin. Three steps show you how.");

    ASSERT_NO_FATAL_FAILURE(Press({"Welcome PopUp OK"}));
    EXPECT_TRUE(Logged("Stage: Welcome completed"));
    EXPECT_TRUE(Logged("Stage: Drag the crate started"));
    EXPECT_EQ(TextOf("Step"), "Step 2 of 3");
    EXPECT_EQ(TextOf("Hint"), "Drag the crate into the blue bin.");
    EXPECT_TRUE(Named("Drag Hand").IsActiveInHierarchy());

    // Aims at the bin's own position, so the distance left across the plane is about 0 and the
    // drop counts.
    DragCrateTo(Named("Bin").GetTransform().GetPosition());
    const Draggable& crate = *Named("Crate").Find<Draggable>();
    EXPECT_EQ(crate.Drops(), 1);
    EXPECT_EQ(crate.DropsOnTarget(), 1);
    EXPECT_TRUE(Logged("Stage: Drag the crate completed"));
    EXPECT_FALSE(Named("Drag Hand").IsActiveInHierarchy());
    EXPECT_EQ(TextOf("Step"), "Step 3 of 3");
    EXPECT_EQ(TextOf("Hint"), "In the bin!");

    ASSERT_NO_FATAL_FAILURE(Press({"Done PopUp OK"}));
    EXPECT_TRUE(Logged("Tutorial: Drag completed"));
    EXPECT_EQ(TextOf("Hint"), "Drag the crate wherever you like.");
    EXPECT_EQ(TextOf("Step"), "");
    // Stored gives -1 for a missing key, so 0 shows that the index was really written.
    EXPECT_EQ(Stored("qv_savedTutorialIndex_DragSteps"), 0);
}

TEST_F(DragStepsGame, ADropBesideTheBinLeavesTheStageWaiting) {
    ASSERT_NO_FATAL_FAILURE(Open());
    engine.RunFrames(30);
    ASSERT_NO_FATAL_FAILURE(Press({"Welcome PopUp OK"}));
    const platform::Vec3 bin = Named("Bin").GetTransform().GetPosition();
    // This offset is about 4.6 units long, sqrt(12.25 + 9), roughly three times the default
    // DropRadius of 1.5.
    DragCrateTo(bin + platform::Vec3(-3.5f, 3, 0));
    const Draggable& crate = *Named("Crate").Find<Draggable>();
    EXPECT_EQ(crate.Drops(), 1);
    EXPECT_EQ(crate.DropsOnTarget(), 0);
    EXPECT_EQ(TextOf("Hint"), "Not there: into the blue bin.");
    EXPECT_FALSE(Logged("Stage: Drag the crate completed"));
    EXPECT_EQ(TextOf("Step"), "Step 2 of 3");

    // From where it lies now, into the bin.
    DragCrateTo(bin);
    // Still 1 after two drops, because the first one missed.
    EXPECT_EQ(crate.DropsOnTarget(), 1);
    EXPECT_TRUE(Logged("Stage: Drag the crate completed"));
}

// One row of the table below: a format, its two numbers and the line expected from them.
struct BadgeCase {
    const char* name;
    const char* format;
    int step, of;
    const char* line;
};

class StepBadgeLine : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(StepBadgeLine, PutsTheNumbersInTheFormat) {
    // A badge outside a scene is enough here, as Line() reads nothing but the badge's own fields.
    StepBadge badge;
    badge.Format = GetParam().format;
    badge.Step = GetParam().step;
    badge.Of = GetParam().of;
    EXPECT_EQ(badge.Line(), GetParam().line);
}

// In "Twice" both places take the 1, which gives "11". In "BraceInNumber" {step} is replaced
// first, giving "{of}10", and then {of}, giving "1010".
INSTANTIATE_TEST_SUITE_P(Formats, StepBadgeLine,
                         ::testing::Values(BadgeCase{"Default", "Step {step} of {of}", 2, 4, "Step 2 of 4"},
                                           BadgeCase{"Short", "{step}/{of}", 3, 3, "3/3"},
                                           BadgeCase{"Twice", "{step}{step} of {of}", 1, 12, "11 of 12"},
                                           BadgeCase{"NoNumbers", "Almost there", 1, 2, "Almost there"},
                                           BadgeCase{"BraceInNumber", "{of}{step}", 10, 10, "1010"}),
                         [](const ::testing::TestParamInfo<BadgeCase>& info) {
                             // Becomes part of the test's name, so the names must differ and hold
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A badge past its last step is said when the scene is read, naming the object; the scene still loads.
TEST(StepBadgeData, AStepPastTheLastIsReported) {
    RegisterDragStepsComponents();
    platform::ScopedLogCapture log;
    // In a braced json value, a list of pairs that each begin with a string becomes an object and
    // other lists become arrays; the extra braces around the objects and components make them
    // arrays.
    const nlohmann::json scene = {
        {"format", 1},
        {"objects",
         {{{"name", "Late Badge"}, {"components", {{{"type", "StepBadge"}, {"Step", 4}, {"Of", 3}}}}},
          {{"name", "Good Badge"}, {"components", {{{"type", "StepBadge"}, {"Step", 3}, {"Of", 3}}}}}}}};
    auto loaded = platform::SceneLoader::FromJson(scene, "badges.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_TRUE(log.Contains("Step 4 is past Of 3"));
    size_t reports = 0;
    for (const platform::LogLine& line : log.Lines())
        reports += line.text.find("is past Of") != std::string::npos;
    // Exactly one report: the badge at 4 of 3 gives it, and the one at 3 of 3 gives none.
    EXPECT_EQ(reports, 1U);
}

}  // namespace
}  // namespace dragsteps
