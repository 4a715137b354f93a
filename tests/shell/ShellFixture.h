#pragma once
// The game scene as the game runs it, on a fixed clock, with capturing outside services and the
// player's settings in memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/services/CapturingServices.h"
#include "platform/services/Haptics.h"
#include "platform/settings/MemorySettings.h"
#include "platform/ui/ScreenText.h"
#include "puzzle/PuzzleComponents.h"

namespace jelly::test {

inline platform::EngineOptions ShellEngineOptions(std::filesystem::path assets = JELLY_ASSETS_DIR) {
    static const bool registered = (RegisterPuzzleComponents(), true);
    (void)registered;
    platform::EngineOptions options;
    options.assetRoot = std::move(assets);
    options.clock = std::make_unique<platform::FixedClock>(0.02);
    return options;
}

/// The physics worlds the game runs with, in its order; the game scene's bodies and colliders join them.
inline void AddPhysicsWorlds(platform::Engine& engine) {
    engine.AddSystem(std::make_unique<platform::PhysicsWorld3D>());
    engine.AddSystem(std::make_unique<platform::PhysicsWorld2D>());
}

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(std::filesystem::path assets = JELLY_ASSETS_DIR)
        : engine(ShellEngineOptions(std::move(assets))) {
        AddPhysicsWorlds(engine);
        audio = &engine.AddSystem(std::make_unique<platform::SilentAudioOutput>());
        haptics = &engine.AddSystem(std::make_unique<platform::Haptics>());
        engine.AddSystem(std::make_unique<platform::CapturingProgressionAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingPublisherAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingSocialService>(calls));
    }

    platform::StoredSettings& settings() { return engine.GetSettings(); }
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
};

}  // namespace jelly::test
