#pragma once
// The game as the executable runs it headless, for the benchmark programs that open whole scenes or play
// whole sessions: the fixed clock of 1/50 s, the services `apps/jelly` adds in the same order (the
// interface's input, the input, both worlds, the tweens, the silent sound, haptics and the local outside
// services writing to a journal without a file), and a copy of the asset folder whose level templates
// can be replaced.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/EngineServices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/data/AssetStore.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/services/EventJournal.h"
#include "platform/services/Haptics.h"
#include "platform/services/LocalServices.h"
#include "platform/settings/MemorySettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiInput.h"
#include "shell/managers/SceneManagement.h"

namespace bench {

namespace fs = std::filesystem;
using json = nlohmann::json;

/// A copy of the asset folder (the asset store refuses links that lead out of its folder) in a temporary
/// folder, removed with the object.
class AssetCopy {
public:
    explicit AssetCopy(const fs::path& from) {
        std::string pattern = (fs::temp_directory_path() / "jelly-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        fs::copy(from, root_, fs::copy_options::recursive);
    }
    ~AssetCopy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    AssetCopy(const AssetCopy&) = delete;
    AssetCopy& operator=(const AssetCopy&) = delete;

    const fs::path& Root() const { return root_; }
    /// Replaces the level template LevelData/Level<number>.
    void WriteLevel(int number, const json& level) const {
        std::ofstream(root_ / "LevelData" / ("Level" + std::to_string(number) + ".json")) << level.dump(1);
    }

private:
    fs::path root_;
};

/// A level template of `count` jellies from Templates/Jelly under one red pipe: ten a row, spaced as the
/// game's own levels, rows going down from the top of the field (far beyond it for large counts); three
/// red ones for the pipe, the rest in turns of other colours.
inline json GridLevel(int count) {
    static const char* const kColours[] = {"Blue", "Green", "Yellow", "Orange", "Purple", "Pink"};
    json children = json::array();
    children.push_back(
        {{"id", "center"}, {"name", "CenterPoint"}, {"transform", {{"position", {0, -1.5, 0}}}}});
    children.push_back({{"template", "Templates/Pipe"},
                        {"name", "Pipe1"},
                        {"transform", {{"position", {0, 5.5, 0}}}},
                        {"components", {{{"type", "Pipe"}, {"JellyColor", "Red"}}}}});
    constexpr int kColumns = 10;
    constexpr float kSpacing = 1.05f;
    for (int i = 0; i < count; ++i) {
        const float x = (float(i % kColumns) - (kColumns - 1) / 2.0f) * kSpacing;
        const float y = 1.2f - float(i / kColumns) * kSpacing;
        const char* colour = i < 3 ? "Red" : kColours[i % std::size(kColours)];
        children.push_back({{"template", "Templates/Jelly"},
                            {"name", "Jelly" + std::to_string(i + 1)},
                            {"transform", {{"position", {x, y, 0}}}},
                            {"components", {{{"type", "Jelly"}, {"JellyColor", colour}}}}});
    }
    return {{"format", 1},
            {"objects",
             {{{"id", "level"},
               {"name", "GridLevel"},
               {"components", {{{"type", "Level"}, {"CenterPoint", {{"ref", "center"}}}}}},
               {"children", children}}}}};
}

/// An engine reading `assets` on the fixed clock, with the level counter at `level` and the services of
/// the headless executable. The journal has no file: reports are made and dropped.
class HeadlessGame {
public:
    HeadlessGame(const fs::path& assets, int level) {
        auto settings = std::make_unique<platform::MemorySettings>();
        settings->SetInt(jelly::SceneManagement::kCounterKey, level);
        platform::EngineOptions options;
        options.assets = std::make_unique<platform::AssetStore>(assets);
        options.settings = std::move(settings);
        options.clock = std::make_unique<platform::FixedClock>(0.02);
        engine = std::make_unique<platform::Engine>(std::move(options));
        platform::AddEngineServices(*engine);
        engine->AddSystem(std::make_unique<platform::LocalProgressionAnalytics>(journal_));
        engine->AddSystem(std::make_unique<platform::LocalPublisherAnalytics>(journal_));
        engine->AddSystem(std::make_unique<platform::LocalSocialService>(journal_));
    }
    ~HeadlessGame() { engine.reset(); }

private:
    // Outlives the services that write to it.
    platform::EventJournal journal_{fs::path()};

public:
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace bench
