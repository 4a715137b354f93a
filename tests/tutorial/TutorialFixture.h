#pragma once
// Tutorial scenes built from JSON text, run on a fixed clock (0.01 s unless a test asks for another) with the
// 3D and 2D physics worlds, the settings in memory, and the tutorial log captured message by message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/settings/MemorySettings.h"
#include "platform/ui/UiInput.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialComponents.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {

using json = nlohmann::json;

/// Writes down, in one shared list, the notes that scene events send it.
class Recorder : public platform::Component {
public:
    std::vector<std::string> notes;
    static void Describe(platform::ClassBuilder<Recorder>& c) { c.Operation("Note", &Recorder::Note); }
    void Note(std::string note) { notes.push_back(std::move(note)); }
};

/// One line of the tutorial log, taken apart.
struct TutorialLine {
    std::string colour;  ///< the colour code, e.g. "00D2FF"; empty for `None`
    std::string message;
    std::string context;  ///< the name of the scene object the line points at
    friend bool operator==(const TutorialLine&, const TutorialLine&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TutorialLine& line) {
    return out << "[" << line.colour << "] " << line.message << " (" << line.context << ")";
}

inline constexpr const char* kInfo = "00D2FF";
inline constexpr const char* kSuccessful = "0EFF0B";
inline constexpr const char* kError = "FF4058";
inline constexpr const char* kNormal = "FFFFFF";

/// A listener that notes `note` on the scene's recorder (object id "rec").
inline json Note(const std::string& note) {
    return {
        {"target", {{"ref", "rec"}, {"component", "Recorder"}}}, {"operation", "Note"}, {"argument", note}};
}

/// A stage object named `name` whose stage component has `fields` (the name is also the stage's
/// name), noting "<name> start" and "<name> end" on the recorder.
inline json StageObject(const std::string& name, json fields = json::object(),
                        json children = json::array()) {
    json stage = {{"type", "TutorialStage"},
                  {"TutorialStageName", name},
                  {"OnStageStart", {Note(name + " start")}},
                  {"OnStageEnd", {Note(name + " end")}}};
    stage.update(fields);
    json object = {{"name", name}, {"components", {stage}}};
    if (!children.empty()) object["children"] = std::move(children);
    return object;
}

/// A tutorial object named `name` with the given stage objects below it, noting "<name> started" and
/// "<name> completed".
inline json TutorialObject(const std::string& name, json stages) {
    return {{"name", name},
            {"components",
             {{{"type", "Tutorial"},
               {"TutorialName", name},
               {"OnThisTutorialStarted", {Note(name + " started")}},
               {"OnThisTutorialCompleted", {Note(name + " completed")}}}}},
            {"children", std::move(stages)}};
}

class TutorialTest : public ::testing::Test {
protected:
    /// `assets`: the asset folder to read templates from; none when null.
    static platform::EngineOptions Options(double secondsPerFrame, const char* assets = nullptr) {
        RegisterTutorialComponents();
        static const bool registered = (platform::ClassRegistry::Global().Register<Recorder>(), true);
        (void)registered;
        platform::EngineOptions options;
        options.clock = std::make_unique<platform::FixedClock>(secondsPerFrame);
        options.settings = std::make_unique<platform::MemorySettings>();
        if (assets != nullptr) options.assets = std::make_unique<platform::AssetStore>(assets);
        return options;
    }

    /// With `pointer`, the interface's and the engine's pointer input come first, played by `scripted`;
    /// `assets` is the asset folder to read templates and pictures from (none when null).
    explicit TutorialTest(double secondsPerFrame = 0.01, bool pointer = false, const char* assets = nullptr)
        : engine(Options(secondsPerFrame, assets)) {
        if (pointer) {
            engine.AddSystem(std::make_unique<platform::UiInput>());
            auto& input = engine.AddSystem(std::make_unique<platform::Input>());
            scripted = &input.SetSource(std::make_unique<platform::ScriptedInput>());
        }
        world3d = &engine.AddSystem(std::make_unique<platform::PhysicsWorld3D>());
        world2d = &engine.AddSystem(std::make_unique<platform::PhysicsWorld2D>());
    }

    /// A scene with the recorder (id "rec"), a manager object "Manager" with `manager` fields and the
    /// tutorial objects below it, and `others` beside it.
    static json SceneWith(json manager, json tutorials, json others = json::array()) {
        json managerComponent = {{"type", "TutorialManager"}};
        if (manager.is_object()) managerComponent.update(manager);
        json objects = json::array();
        objects.push_back({{"id", "rec"}, {"name", "Recorder"}, {"components", {{{"type", "Recorder"}}}}});
        objects.push_back({{"id", "manager"},
                           {"name", "Manager"},
                           {"components", {managerComponent}},
                           {"children", tutorials}});
        for (json& other : others) objects.push_back(std::move(other));
        return {{"format", 1}, {"objects", std::move(objects)}};
    }

    /// Loads `scene` into the engine (set-up runs); the first frame has not run yet.
    void Load(const json& scene) {
        auto loaded = platform::SceneLoader::FromJson(
            scene, "tutorial.json", dynamic_cast<platform::AssetStore*>(&engine.GetAssets()));
        ASSERT_TRUE(loaded) << loaded.error();
        engine.GetScene().Adopt(**loaded);
    }
    /// Loads `scene` and runs its first frame.
    void Start(const json& scene) {
        ASSERT_NO_FATAL_FAILURE(Load(scene));
        engine.RunFrame();
    }
    /// Runs frames until `seconds` of game time have passed since the engine began.
    void RunUntil(double seconds) {
        while (engine.GetTime().Time() < seconds - 1e-9) engine.RunFrame();
    }

    platform::SceneObject& Named(std::string_view name) {
        platform::SceneObject* found = engine.GetScene().FindByName(name);
        if (found == nullptr) throw std::runtime_error("no object named " + std::string(name));
        return *found;
    }
    TutorialManager& Manager() { return *Named("Manager").Find<TutorialManager>(); }
    TutorialStage& StageNamed(std::string_view name) { return *Named(name).Find<TutorialStage>(); }
    Tutorial& TutorialNamed(std::string_view name) { return *Named(name).Find<Tutorial>(); }
    std::vector<std::string>& Notes() { return Named("Recorder").Find<Recorder>()->notes; }

    /// The tutorial log so far, line by line; other log lines are left out.
    std::vector<TutorialLine> TutorialLog() const {
        static const std::string banner = "<color=#9F7FFF>QUORVANT TUTORIAL SYSTEM:</color>\n<color=#";
        std::vector<TutorialLine> lines;
        for (const platform::LogLine& line : log.Lines()) {
            if (line.text.rfind(banner, 0) != 0) continue;
            const size_t close = line.text.find('>', banner.size());
            const std::string colour = line.text.substr(banner.size(), close - banner.size());
            std::string message = line.text.substr(close + 1);
            message.resize(message.size() - std::string("</color>").size());
            lines.push_back({colour, message, line.context});
        }
        return lines;
    }
    /// The messages alone.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const TutorialLine& line : TutorialLog()) messages.push_back(line.message);
        return messages;
    }

    platform::ScopedLogCapture log;
    platform::Engine engine;
    platform::PhysicsWorld3D* world3d = nullptr;
    platform::PhysicsWorld2D* world2d = nullptr;
    /// The pointer, when the test asked for one.
    platform::ScriptedInput* scripted = nullptr;
};

/// One frame at 60 frames a second, the fixed clock of the module tests.
inline constexpr double kFrame = 1.0 / 60;

/// Names a table case after its `name`, for the test's name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

/// A reference in scene data to the `TutorialModule` on the object `name`.
inline json ModuleRef(const std::string& name) {
    return {{"ref", name}, {"component", "TutorialModule"}};
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
