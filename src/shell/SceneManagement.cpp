/*
 * Picks the level for the current scene from a stored counter and creates it during set-up. Moving
 * on raises the counter and loads the game scene again, so the set-up of the new scene finds the
 * next number; a restart loads the scene with the counter untouched.
 */
#include "shell/SceneManagement.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/log/Log.h"
#include "platform/settings/StoredSettings.h"

namespace jelly {

namespace {
// The stored progress lives under this key; changing it would send players back to the first
// level.
constexpr const char* kCounterKey = "SceneSaved";
constexpr const char* kGameScene = "Game";
}  // namespace

void SceneManagement::Describe(platform::ClassBuilder<SceneManagement>& c) {
    c.Field("MaxLevel", &SceneManagement::MaxLevel).AtLeast(1);
    c.Operation("LoadNextScene", &SceneManagement::LoadNextScene)
        .Operation("RestartScene", &SceneManagement::RestartScene);
}

// Past the first pass the templates repeat without level 1. With maxLevel 10, counter 10 gives 10,
// 11 gives 2, 19 gives 10 and 20 (remainder 0) gives 2.
int SceneManagement::TemplateNumber(int counter, int maxLevel) {
    if (maxLevel < 1) maxLevel = 1;
    if (counter <= maxLevel) return counter;
    int r = counter % maxLevel;
    return r == 0 ? 2 : r + 1;
}

void SceneManagement::OnSetUp() {
    Manager::OnSetUp();
    platform::Engine& engine = GetEngine();
    int counter = engine.GetSettings().GetInt(kCounterKey, 0);
    // Below the first pass's end the counter itself is the template (1 when nothing is stored yet).
    int number = counter <= MaxLevel ? loadLastIndex() : TemplateNumber(counter, MaxLevel);
    std::string path = "LevelData/Level" + std::to_string(number);
    auto root = engine.GetAssets().LoadTemplate(path);
    // A missing template is logged and leaves `level` unset.
    if (!root) {
        platform::Log::Error("no level is created: " + root.error(), GetObject());
        return;
    }
    level = engine.Instantiate(**root);
}

int SceneManagement::loadLastIndex() {
    return platform::Engine::Current().GetSettings().GetInt(kCounterKey, 1);
}

void SceneManagement::save() {
    // With nothing stored the current level counts as 1, so the first save writes 2.
    platform::Engine::Current().GetSettings().SetInt(kCounterKey, loadLastIndex() + 1);
}

void SceneManagement::load() {
    platform::Engine::Current().LoadScene(kGameScene);
}

void SceneManagement::LoadNextScene() {
    // The counter must be raised before the load, because the new scene's set-up reads it to
    // choose the template.
    save();
    GetEngine().LoadScene(kGameScene);
}

void SceneManagement::RestartScene() {
    GetEngine().LoadScene(kGameScene);
}

}  // namespace jelly
