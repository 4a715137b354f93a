#pragma once
/// Makes the levels past the last level template (`GenerateLevel`) for the game scene, one level ahead
/// of the player: when a level starts, the next one is made on a worker thread of its own, so that its
/// scene load finds it ready. The worker only computes a plain description of the level; the main thread
/// turns it into scene objects (the level's data built as a level template is, then copied into the
/// scene). The worker is joined before every scene change and when the engine ends; a level asked for
/// that nobody has made is made on the spot.
///
///     engine.AddSystem(std::make_unique<jelly::LevelWorkshop>());

#include <map>
#include <memory>
#include <thread>

#include "puzzle/LevelGenerator.h"
#include "shell/GeneratedLevels.h"

namespace jelly {

class LevelWorkshop final : public GeneratedLevels {
public:
    explicit LevelWorkshop(GeneratorOptions options = {}) : options_(options) {}
    ~LevelWorkshop() override;
    LevelWorkshop(const LevelWorkshop&) = delete;
    LevelWorkshop& operator=(const LevelWorkshop&) = delete;

    platform::Result<std::unique_ptr<platform::Scene>> MakeLevel(platform::Engine& engine,
                                                                 int counter) override;
    void MakeAhead(platform::Engine& engine, int counter) override;
    /// Joins the worker: no thread outlives the scene that started it.
    void SceneUnloading(platform::Engine& engine) override;

    /// The level for `counter` as it was made (waiting for the worker, or making it on the spot).
    const GeneratedLevel& Level(platform::Engine& engine, int counter);
    /// How many levels were asked for: found made (ahead, or earlier for a retry), and made on the spot.
    int FoundReady() const { return foundReady_; }
    int MadeOnTheSpot() const { return madeOnTheSpot_; }
    /// Whether a worker is under way or not yet joined.
    bool WorkerRunning() const { return worker_.joinable(); }

private:
    /// The options with the waiting slots of the scene's drop zone.
    GeneratorOptions OptionsFor(platform::Engine& engine) const;
    void Join();

    GeneratorOptions options_;
    /// The levels made, by counter: the one in play and the one made ahead.
    std::map<int, GeneratedLevel> made_;
    std::thread worker_;
    /// What the worker makes; only the worker writes it until it is joined.
    int aheadCounter_ = 0;
    GeneratedLevel ahead_;
    int foundReady_ = 0;
    int madeOnTheSpot_ = 0;
};

}  // namespace jelly
