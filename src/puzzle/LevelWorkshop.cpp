#include "puzzle/LevelWorkshop.h"

#include <cstdint>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "puzzle/Jelly.h"  // the slots' references to jellies
#include "puzzle/SlotManager.h"

namespace jelly {

LevelWorkshop::~LevelWorkshop() {
    Join();
}

GeneratorOptions LevelWorkshop::OptionsFor(platform::Engine& engine) const {
    GeneratorOptions options = options_;
    // Proved for the waiting row the level is played with.
    if (const SlotManager* slots = engine.FindFirstActive<SlotManager>())
        options.waitingSlots = int(slots->Slots.size());
    return options;
}

void LevelWorkshop::Join() {
    if (!worker_.joinable()) return;
    worker_.join();
    if (ahead_.Made()) made_[aheadCounter_] = std::move(ahead_);
    ahead_ = GeneratedLevel{};
}

void LevelWorkshop::SceneUnloading(platform::Engine&) {
    Join();
}

void LevelWorkshop::MakeAhead(platform::Engine& engine, int counter) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The browser build has no threads: the level is made when its scene loads.
    (void)engine;
    (void)counter;
    return;
#endif
    if (made_.count(counter) != 0 || (worker_.joinable() && aheadCounter_ == counter)) return;
    Join();
    aheadCounter_ = counter;
    // The worker gets its own copy of everything it reads and writes only `ahead_`, which nobody reads
    // before joining it.
    worker_ = std::thread([this, counter, options = OptionsFor(engine)] {
        try {
            ahead_ = GenerateLevel(counter, options);
        } catch (...) {
            ahead_ = GeneratedLevel{};  // out of memory: the level is made again when it is asked for
        }
    });
}

const GeneratedLevel& LevelWorkshop::Level(platform::Engine& engine, int counter) {
    if (worker_.joinable() && aheadCounter_ == counter) Join();
    auto found = made_.find(counter);
    if (found != made_.end() && found->second.Made()) {
        ++foundReady_;
    } else {
        ++madeOnTheSpot_;
        found = made_.insert_or_assign(counter, GenerateLevel(counter, OptionsFor(engine))).first;
    }
    // Kept: this level, for a retry, and the next one if it is made already.
    for (auto it = made_.begin(); it != made_.end();) {
        const int64_t after = int64_t(it->first) - counter;  // the largest counter has no next
        it = after == 0 || after == 1 ? std::next(it) : made_.erase(it);
    }
    return made_.at(counter);
}

platform::Result<std::unique_ptr<platform::Scene>> LevelWorkshop::MakeLevel(platform::Engine& engine,
                                                                            int counter) {
    const GeneratedLevel& level = Level(engine, counter);
    const std::string name = "level " + std::to_string(counter) + " (made from its counter)";
    if (!level.Made()) {
        return platform::Failure{"no seed of " + name + " gave a level the search proves winnable"};
    }
    // Built as a level template is, so that its pipes and jellies are copies of the same asset templates.
    auto* assets = dynamic_cast<platform::AssetStore*>(&engine.GetAssets());
    if (assets == nullptr) return platform::Failure{"the engine's assets are not an asset folder: " + name};
    return platform::SceneLoader::FromJson(LevelDocument(level), name, assets, name);
}

}  // namespace jelly
