#pragma once
// The game scene with the puzzle, as the game runs it: a fixed clock of 1/50 s, the input on a scripted
// source, both physics worlds, tweens, silent audio, haptics and capturing outside services, the
// player's settings in memory. The drop zone takes a held jelly at its first touch unless the test keeps
// the scene's own setting (`keepScenesDropZone`).
//
//     TEST_F(PuzzleTest, Something) {
//         StartLevel(1);                       // opens "Game" with level 1 and presses Play
//         Jelly& red = FirstJelly(JellyColor::Red);
//         Drag(red, DropZone());               // press on a point, drag over frames, keep holding
//     }
//
// Tests may also build a level of their own: `StartLevelFrom(level)` writes it in place of level 1 into
// the test's own copy of the assets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../shell/ShellFixture.h"
#include "platform/EngineServices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/Camera.h"
#include "platform/services/CapturingServices.h"
#include "platform/services/Haptics.h"
#include "platform/settings/MemorySettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiInput.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "puzzle/LevelWorkshop.h"
#include "puzzle/Pipe.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/SlotManager.h"
#include "shell/managers/GameManager.h"

namespace jelly::test {

/// How near two positions count as one.
inline constexpr float kEps = 1e-4f;
/// The fixed frame of the queue and pipe tests: the clock is fixed, so times are exact up to the frame
/// they fall in.
inline constexpr double kFrame = 0.02;
inline constexpr double kWithinAFrame = kFrame * 1.5;
/// A tween started in a frame ends on the frame after its duration, so a chain of them may lag a frame
/// more.
inline constexpr double kWithinTwoFrames = kFrame * 2.5;

/// An asset folder for one test: a copy of the real assets (the asset store refuses links that lead
/// out of its folder), whose level templates a test may replace. Removed with the object.
class LevelFolder {
public:
    LevelFolder() {
        namespace fs = std::filesystem;
        // A folder of this name may be left by an earlier process that had the same id and never got to
        // remove it; that one is not ours, so the next name is taken.
        do {
            root_ = fs::temp_directory_path() /
                    ("jelly-puzzle-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        } while (!fs::create_directory(root_));
        fs::copy(JELLY_ASSETS_DIR, root_, fs::copy_options::recursive);
    }
    ~LevelFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    LevelFolder(const LevelFolder&) = delete;
    LevelFolder& operator=(const LevelFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    /// Writes LevelData/Level<number>.json.
    void Write(int number, const nlohmann::json& level) const {
        std::ofstream(root_ / "LevelData" / ("Level" + std::to_string(number) + ".json")) << level.dump(2);
    }

private:
    std::filesystem::path root_;
    static inline int counter_ = 0;
};

/// A level template: pipes (world positions and colours) and jellies (positions and colours), laid out
/// like the game's own levels.
struct LevelSpec {
    struct Thing {
        platform::Vec3 position;
        const char* color;
    };
    std::vector<Thing> pipes;
    std::vector<Thing> jellies;

    nlohmann::json ToJson() const {
        nlohmann::json children = nlohmann::json::array();
        children.push_back({{"id", "center"}, {"name", "CenterPoint"}});
        int n = 0;
        for (const Thing& p : pipes) {
            children.push_back({{"template", "Templates/Pipe"},
                                {"name", "Pipe" + std::to_string(++n)},
                                {"transform", {{"position", {p.position.x, p.position.y, p.position.z}}}},
                                {"components", {{{"type", "Pipe"}, {"JellyColor", p.color}}}}});
        }
        n = 0;
        for (const Thing& j : jellies) {
            children.push_back({{"template", "Templates/Jelly"},
                                {"name", "Jelly" + std::to_string(++n)},
                                {"transform", {{"position", {j.position.x, j.position.y, j.position.z}}}},
                                {"components", {{{"type", "Jelly"}, {"JellyColor", j.color}}}}});
        }
        return {{"format", 1},
                {"objects",
                 {{{"id", "level"},
                   {"name", "TestLevel"},
                   {"components", {{{"type", "Level"}, {"CenterPoint", {{"ref", "center"}}}}}},
                   {"children", children}}}}};
    }
};

class PuzzleTest : public ::testing::Test {
protected:
    PuzzleTest() : engine(ShellEngineOptions(folder.Root())) {
        // The game's order, with a scripted pointer.
        auto pointer = std::make_unique<platform::ScriptedInput>();
        scripted = pointer.get();
        const platform::EngineServices services =
            platform::AddEngineServices(engine, {.input = std::move(pointer)});
        world = services.world3d;
        tweens = services.tweens;
        audio = static_cast<platform::SilentAudioOutput*>(services.audio);
        haptics = services.haptics;
        engine.AddSystem(std::make_unique<platform::CapturingProgressionAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingPublisherAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingSocialService>(calls));
        workshop = &engine.AddSystem(std::make_unique<LevelWorkshop>());
    }

    /// Opens the game scene with level `number`, runs its first frame and, unless told not to, presses
    /// Play and runs one more frame.
    void StartLevel(int number, bool play = true) {
        engine.GetSettings().SetInt("SceneSaved", number);
        ASSERT_TRUE(engine.OpenScene("Game")) << (log.Lines().empty() ? "" : log.Lines().back().text);
        if (!keepScenesDropZone) SlotManager::Require().TakeOnRelease = false;
        engine.RunFrame();
        if (play) {
            GameManager::Require().Play();
            engine.RunFrame();
        }
    }
    /// Writes `level` in place of level 1 of this test's asset folder and starts it.
    void StartLevelFrom(const LevelSpec& level, bool play = true) {
        folder.Write(1, level.ToJson());
        StartLevel(1, play);
    }

    SlotManager& Slots() { return SlotManager::Require(); }
    GameManager& Game() { return GameManager::Require(); }
    std::vector<Jelly*> Jellies() { return engine.GetScene().FindAllActive<Jelly>(); }
    /// The first jelly of `color` not yet placed, in hierarchy order.
    Jelly& FirstJelly(JellyColor color) {
        for (Jelly* j : Jellies())
            if (j->JellyColor == color && !j->Disabled()) return *j;
        throw std::runtime_error("no free jelly of that colour");
    }
    platform::Vec3 DropZone() { return Slots().GetTransform().GetPosition(); }

    /// The screen point of a world point through the main camera.
    platform::Vec2 Screen(platform::Vec3 world) {
        platform::Vec3 s = platform::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// Presses on the first point of `jelly` (the press is seen in the next frame, which this runs).
    void Press(Jelly& jelly) {
        scripted->Press(Screen(jelly.Points.front()->GetTransform().GetPosition()));
        engine.RunFrame();
    }
    /// Moves the held pointer to `world` over `frames` frames, running them.
    void DragTo(platform::Vec3 world, int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            scripted->MoveTo(Screen(world));
            engine.RunFrame();
        }
    }
    /// Press, then drag towards `world` until the jelly is placed or `frames` frames have run.
    void Drag(Jelly& jelly, platform::Vec3 world, int frames = 60) {
        Press(jelly);
        for (int i = 0; i < frames && !jelly.Disabled(); ++i) {
            scripted->MoveTo(Screen(world));
            engine.RunFrame();
        }
    }
    void Release() {
        scripted->Release();
        engine.RunFrame();
    }
    /// Runs frames for `seconds` of game time.
    void RunFor(double seconds) { engine.RunFrames(int64_t(seconds / 0.02 + 0.5)); }
    double Now() const { return const_cast<platform::Engine&>(engine).GetTime().Time(); }
    bool Logged(std::string_view text) const {
        for (const auto& line : log.Lines())
            if (line.text == text) return true;
        return false;
    }

    /// The game's scene has its drop zone take a jelly when it is let go over it. Most tests here pin the
    /// drop zone that takes a held jelly at its first touch, as a scene without that setting has it; a
    /// test of the game as it ships keeps the scene's own.
    bool keepScenesDropZone = false;

    platform::ScopedLogCapture log;
    LevelFolder folder;
    platform::CallRecord calls;
    platform::Engine engine;
    platform::ScriptedInput* scripted = nullptr;
    platform::PhysicsWorld3D* world = nullptr;
    platform::Tweens* tweens = nullptr;
    platform::SilentAudioOutput* audio = nullptr;
    platform::Haptics* haptics = nullptr;
    LevelWorkshop* workshop = nullptr;
};

}  // namespace jelly::test
