#include "shell/managers/SceneManagement.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetStore.h"
#include "platform/log/Log.h"
#include "platform/settings/StoredSettings.h"
#include "shell/GeneratedLevels.h"

namespace jelly {

void SceneManagement::Describe(platform::ClassBuilder<SceneManagement>& c) {
    c.Field("MaxLevel", &SceneManagement::MaxLevel).AtLeast(1);
    c.Field("GenerateAfterLastTemplate", &SceneManagement::GenerateAfterLastTemplate);
    c.Operation("LoadNextScene", &SceneManagement::LoadNextScene)
        .Operation("RestartScene", &SceneManagement::RestartScene);
}

int SceneManagement::TemplateNumber(int counter, int maxLevel) {
    if (maxLevel < 1) maxLevel = 1;
    if (counter < 1) counter = 1;
    if (counter <= maxLevel) return counter;
    // The repeating cycle runs from template 2; with a single template there is only template 1 to repeat.
    if (maxLevel == 1) return 1;
    int r = counter % maxLevel;
    return r == 0 ? 2 : r + 1;
}

void SceneManagement::OnSetUp() {
    Manager::OnSetUp();
    platform::Engine& engine = GetEngine();
    const int stored = engine.GetSettings().GetInt(kCounterKey, 1);
    if (stored < 1) {
        // Nothing stores a counter below 1; a damaged or hand-edited one is played as the first level.
        platform::Log::Warning("the stored level counter \"" + std::string(kCounterKey) + "\" is " +
                                   std::to_string(stored) + ", below 1; it is read as 1",
                               GetObject());
    }
    const int counter = loadLastIndex();
    GeneratedLevels* maker = GenerateAfterLastTemplate ? engine.GetSystem<GeneratedLevels>() : nullptr;
    if (GenerateAfterLastTemplate && maker == nullptr && counter > MaxLevel) {
        platform::Log::Error(
            "levels past the last template are to be generated, but the program has added "
            "no level generator to the engine; the templates repeat instead",
            GetObject());
    }
    // While this level is played, the next one is made, if it is one to make.
    if (maker != nullptr && counter >= MaxLevel && counter < std::numeric_limits<int>::max()) {
        maker->MakeAhead(engine, counter + 1);
    }
    if (maker != nullptr && counter > MaxLevel && CreateGeneratedLevel(counter)) return;
    // The counter itself on the first pass (1 when nothing is stored yet), then the repeating cycle.
    const int number = TemplateNumber(counter, MaxLevel);
    auto root = engine.GetAssets().LoadTemplate(LevelPath(number));
    if (!root) {
        platform::Log::Error("no level is created: " + root.error(), GetObject());
        return;
    }
    level = engine.Instantiate(**root);
}

bool SceneManagement::CreateGeneratedLevel(int counter) {
    platform::Engine& engine = GetEngine();
    auto made = engine.RequireSystem<GeneratedLevels>().MakeLevel(engine, counter);
    if (!made || (*made)->GetRoots().empty()) {
        platform::Log::Error("no level is made for counter " + std::to_string(counter) + ": " +
                                 (made ? std::string("it is empty") : made.error()) +
                                 "; the template of the repeating cycle is played instead",
                             GetObject());
        return false;
    }
    level = engine.Instantiate((*made)->GetRoots().front()->GetObject());
    levelGenerated = true;
    return true;
}

std::string SceneManagement::LevelPath(int number) {
    return "LevelData/Level" + std::to_string(number);
}

int SceneManagement::CountLevels(const platform::AssetStore& assets) {
    int count = 0;
    while (assets.Resolve(LevelPath(count + 1))) ++count;
    return count;
}

int SceneManagement::loadLastIndex() {
    // Levels count from 1: a stored counter below that (never written by the game) reads as 1.
    return std::max(1, platform::Engine::Current().GetSettings().GetInt(kCounterKey, 1));
}

void SceneManagement::save() {
    // The counter holds at the largest 32-bit value rather than wrapping to a level that does not exist.
    const int counter = loadLastIndex();
    platform::Engine::Current().GetSettings().SetInt(
        kCounterKey, counter == std::numeric_limits<int>::max() ? counter : counter + 1);
}

void SceneManagement::load() {
    platform::Engine::Current().LoadScene(kGameScene);
}

void SceneManagement::LoadNextScene() {
    save();
    GetEngine().LoadScene(kGameScene);
}

void SceneManagement::RestartScene() {
    GetEngine().LoadScene(kGameScene);
}

}  // namespace jelly
