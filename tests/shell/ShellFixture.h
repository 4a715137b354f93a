#pragma once
// The game scene as the game runs it, on a fixed clock, with capturing outside services and the
// player's settings in memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/EngineServices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/data/AssetStore.h"
#include "platform/input/Input.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/services/CapturingServices.h"
#include "platform/services/Haptics.h"
#include "platform/settings/MemorySettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiInput.h"
#include "puzzle/LevelWorkshop.h"
#include "puzzle/PuzzleComponents.h"
#include "tutorial/TutorialComponents.h"

namespace jelly::test {

inline platform::EngineOptions ShellEngineOptions(std::filesystem::path assets = JELLY_ASSETS_DIR) {
    // As the game's program does: the first level's hint is made of tutorial system components.
    static const bool registered =
        (RegisterPuzzleComponents(), QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents(), true);
    (void)registered;
    platform::EngineOptions options;
    options.assets = std::make_unique<platform::AssetStore>(std::move(assets));
    options.clock = std::make_unique<platform::FixedClock>(0.02);
    return options;
}

/// The services the game adds ahead of sound and the outside services, in the game's order: the
/// interface's pointer, input (without a source: nobody touches the screen), the worlds, tweens.
inline void AddPlayServices(platform::Engine& engine) {
    engine.AddSystem(std::make_unique<platform::UiInput>());
    engine.AddSystem(std::make_unique<platform::Input>());
    engine.AddSystem(std::make_unique<platform::PhysicsWorld3D>());
    engine.AddSystem(std::make_unique<platform::PhysicsWorld2D>());
    engine.AddSystem(std::make_unique<platform::Tweens>());
}

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(std::filesystem::path assets = JELLY_ASSETS_DIR)
        : engine(ShellEngineOptions(std::move(assets))) {
        const platform::EngineServices services = platform::AddEngineServices(engine);
        audio = static_cast<platform::SilentAudioOutput*>(services.audio);
        haptics = services.haptics;
        engine.AddSystem(std::make_unique<platform::CapturingProgressionAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingPublisherAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingSocialService>(calls));
        // As the program does: the game's scene makes the levels past the last template.
        workshop = &engine.AddSystem(std::make_unique<LevelWorkshop>());
    }

    platform::StoredSettings& settings() { return engine.GetSettings(); }
    /// The asset store the fixture gave the engine.
    platform::AssetStore& assets() { return static_cast<platform::AssetStore&>(engine.GetAssets()); }
    platform::SceneObject& Named(std::string_view name) {
        platform::SceneObject* found = engine.GetScene().FindByName(name);
        if (found == nullptr) throw std::runtime_error("no object named " + std::string(name));
        return *found;
    }
    std::string TextOf(std::string_view name) { return Named(name).Find<platform::ScreenText>()->GetText(); }
    /// Opens the game scene and runs its first frame.
    void StartGame() {
        ASSERT_TRUE(engine.OpenScene("Game")) << (log.Lines().empty() ? "" : log.Lines().back().text);
        engine.RunFrame();
    }

    platform::ScopedLogCapture log;
    platform::CallRecord calls;
    platform::Engine engine;
    platform::SilentAudioOutput* audio = nullptr;
    platform::Haptics* haptics = nullptr;
    LevelWorkshop* workshop = nullptr;
};

}  // namespace jelly::test
