#pragma once
/// Level progression: the persistent level counter, the choice of level template, and reloading the
/// game scene for the next level or a retry.
///
/// Past the last template the level templates repeat from template 2, unless the scene switches on
/// `GenerateAfterLastTemplate`: then each counter past the last template gets a level of its own, made
/// by the engine's `GeneratedLevels` service, and the next counter's level is asked for ahead while this
/// one is played.

#include <string>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "shell/managers/Manager.h"

namespace platform {
class AssetStore;
}

namespace jelly {

class SceneManagement : public Manager<SceneManagement> {
public:
    static void Describe(platform::ClassBuilder<SceneManagement>& c);

    /// The stored setting that holds the level counter.
    static constexpr const char* kCounterKey = "SceneSaved";
    /// The game scene (assets/Scenes/Game.json), reloaded for every level.
    static constexpr const char* kGameScene = "Game";

    /// Registers, then creates the level from its template or, past the last template with generation
    /// switched on, the level made for the counter (warning when the stored counter is below 1).
    void OnSetUp() override;

    /// The level counter: the stored "SceneSaved", 1 when absent or below 1.
    static int loadLastIndex();
    /// Raises the level counter by one; at the largest 32-bit value it stays there.
    static void save();
    /// Loads the game scene.
    static void load();
    /// Raises the counter and loads the game scene.
    void LoadNextScene();
    /// Loads the game scene again with the same counter.
    void RestartScene();

    /// The template number for level counter `counter` with `maxLevel` templates: the counter itself on
    /// the first pass, then 2 to maxLevel over and over (2 twice in each round); with a single template,
    /// always 1. Always a number from 1 to maxLevel.
    static int TemplateNumber(int counter, int maxLevel);
    /// The asset path of level template `number`: "LevelData/Level<number>".
    static std::string LevelPath(int number);
    /// The level templates LevelData/Level1 on that `assets` holds without a gap.
    static int CountLevels(const platform::AssetStore& assets);
    platform::SceneObject* GetLevel() const { return level.Get(); }
    /// Whether the level in the scene was made for its counter rather than copied from a template.
    bool IsLevelGenerated() const { return levelGenerated; }

private:
    /// The level made for `counter` by the engine's `GeneratedLevels`, copied into the scene; false (with
    /// an error in the log) when there is no such service or it made none.
    bool CreateGeneratedLevel(int counter);

    // Settings
    int MaxLevel = 5;  ///< the number of level templates, LevelData/Level1 to LevelData/Level<MaxLevel>
    /// Past the last template, a level made for each counter instead of the templates again from 2.
    bool GenerateAfterLastTemplate = false;

    // State
    platform::Ref<platform::SceneObject> level;
    bool levelGenerated = false;
};

}  // namespace jelly
