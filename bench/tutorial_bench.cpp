// Tutorial system benchmarks: a callback list's invocation (the manager calls its per-frame list every
// frame), and a scene's start-up with many tutorials, from scene data to the first tutorial running,
// with stored progress to replay.

#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/time/FrameClock.h"
#include "platform/data/SceneLoader.h"
#include "platform/log/CaptureSink.h"
#include "tutorial/Actions.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialComponents.h"
#include "tutorial/TutorialManager.h"

namespace {

using json = nlohmann::json;
using namespace QUORVANT::TUTORIAL_SYSTEM;

/// Counts its calls.
struct Counter : platform::Component {
    static void Describe(platform::ClassBuilder<Counter>&) {}
    int64_t calls = 0;
    void Tick() { ++calls; }
};

platform::EngineOptions FixedOptions() {
    platform::EngineOptions options;
    options.clock = std::make_unique<platform::FixedClock>(0.02);
    return options;
}

/// One invocation of a list of `n` callbacks on live components.
void BM_ActionInvoke(benchmark::State& state) {
    static const bool registered = (platform::ClassRegistry::Global().Register<Counter>(), true);
    (void)registered;
    const int n = int(state.range(0));
    platform::Engine engine(FixedOptions());
    std::vector<Counter*> counters;
    StandardAction list;
    for (int i = 0; i < n; ++i) {
        counters.push_back(engine.CreateObject("c").AddComponent<Counter>());
        list.Add(*counters.back(), &Counter::Tick);
    }
    for (auto _ : state) list.Invoke();
    int64_t calls = 0;
    for (const Counter* c : counters) calls += c->calls;
    if (calls != int64_t(state.iterations()) * n) throw std::logic_error("callbacks were skipped");
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_ActionInvoke)->Arg(1)->Arg(16)->Arg(256);

/// A scene of `tutorials` tutorials with `stages` stages each (manual triggers), saving progress, with
/// the last tutorial stored as the one to resume: the start-up replays all the others.
json ManyTutorials(int tutorials, int stages) {
    json list = json::array();
    for (int t = 0; t < tutorials; ++t) {
        json stageObjects = json::array();
        for (int s = 0; s < stages; ++s) {
            stageObjects.push_back({{"name", "S" + std::to_string(s)},
                                    {"components",
                                     {{{"type", "TutorialStage"},
                                       {"TutorialStageName", "S" + std::to_string(s)},
                                       {"StageStartTrigger", "ManualCall"},
                                       {"StageEndTrigger", "ManualCall"}}}}});
        }
        list.push_back({{"name", "T" + std::to_string(t)},
                        {"components", {{{"type", "Tutorial"}, {"TutorialName", "T" + std::to_string(t)}}}},
                        {"children", std::move(stageObjects)}});
    }
    return {{"format", 1},
            {"objects",
             {{{"name", "Manager"},
               {"components",
                {{{"type", "TutorialManager"}, {"SaveTutorialProgress", true}, {"SaveStageProgress", true}}}},
               {"children", std::move(list)}}}}};
}

/// From scene data to the first frame run: loading, set-up, collecting and numbering, the replay of
/// the stored progress, the last tutorial starting.
void BM_TutorialStartup(benchmark::State& state) {
    RegisterTutorialComponents();
    const int tutorials = int(state.range(0));
    const int stages = 5;
    const json scene = ManyTutorials(tutorials, stages);
    platform::ScopedLogCapture quiet;
    for (auto _ : state) {
        platform::Engine engine(FixedOptions());
        engine.GetSettings().SetInt("qv_savedTutorialIndex_", tutorials - 1);
        for (int t = 0; t < tutorials; ++t)
            engine.GetSettings().SetInt("qv_savedStageIndex_" + std::to_string(t) + "_", stages - 1);
        auto loaded = platform::SceneLoader::FromJson(scene, "tutorials.json", nullptr);
        if (!loaded) throw std::runtime_error(loaded.error());
        engine.GetScene().Adopt(**loaded);
        engine.RunFrame();
        const TutorialManager* manager = TutorialManager::Instance.Get();
        if (manager == nullptr || manager->GetCurrentTutorialIndex() != tutorials) {
            throw std::logic_error("the stored tutorial did not start");
        }
        quiet.Clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * tutorials * stages);
    state.counters["stages"] = double(tutorials * stages);
}
BENCHMARK(BM_TutorialStartup)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
