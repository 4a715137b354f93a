// Opening the game scene with a large level: BM_OpenScene/jellies:N opens the game scene whose level
// template is a grid of N jellies from Templates/Jelly (see bench::GridLevel) and runs its first frame,
// on an engine with the headless executable's services. Building the engine beforehand and tearing it
// down afterwards are left out of the time. The complexity line fits the times to N: opening should grow
// linearly with the jellies.
//
// Reading scene files: BM_ReadSceneFile/NAME reads and parses the scene file NAME as the loader does,
// and BM_LoadSceneFile/NAME also builds it into a dormant scene (with a fresh asset store each time, so
// its templates are read again too); freeing what was made is left out of the time. NAME is the largest
// shipped scene (ModulesDemo), the game scene, and Huge, a scene of 60,000 switched-off jellies in one
// line of text, the file the end-to-end test of stopping a load reads.
//
// `--bench_small` opens levels of 10 and 20 jellies only, and Huge holds 300 jellies (for the smoke test
// in sanitizer builds).

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchFlags.h"
#include "HeadlessGame.h"
#include "platform/core/objects/Scene.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "platform/log/CaptureSink.h"
#include "puzzle/Jelly.h"
#include "puzzle/PuzzleComponents.h"
#include "shell/managers/GameManager.h"
#include "tutorial/TutorialComponents.h"

namespace {

bool smallRun = false;

std::vector<int> Counts() {
    if (smallRun) return {10, 20};
    return {250, 1000, 2000, 10000};
}

/// One asset copy per jelly count, shared by the runs of that count.
bench::AssetCopy& AssetsFor(int count) {
    static std::map<int, std::unique_ptr<bench::AssetCopy>> copies;
    std::unique_ptr<bench::AssetCopy>& copy = copies[count];
    if (!copy) {
        copy = std::make_unique<bench::AssetCopy>(JELLY_ASSETS_DIR);
        copy->WriteLevel(1, bench::GridLevel(count));
    }
    return *copy;
}

void BM_OpenScene(benchmark::State& state) {
    const int count = int(state.range(0));
    bench::AssetCopy& assets = AssetsFor(count);
    platform::ScopedLogCapture log;
    size_t jellies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<bench::HeadlessGame>(assets.Root(), 1);
        state.ResumeTiming();
        const bool opened = game->engine->OpenScene("Game");
        if (opened) game->engine->RunFrame();
        state.PauseTiming();
        if (!opened || jelly::GameManager::Instance() == nullptr) {
            state.SkipWithError("cannot open the game scene");
            return;
        }
        jellies = game->engine->GetScene().FindAllActive<jelly::Jelly>().size();
        game.reset();
        state.ResumeTiming();
    }
    if (int(jellies) != count) {
        state.SkipWithError("the level did not get all its jellies");
        return;
    }
    state.counters["jellies"] = double(jellies);
    state.SetComplexityN(count);
}

/// The asset folder with Scenes/Huge.json: `count` switched-off jellies in a row of hundreds, written as
/// the end-to-end test writes it.
bench::AssetCopy& AssetsWithHugeScene() {
    static std::unique_ptr<bench::AssetCopy> copy;
    if (!copy) {
        copy = std::make_unique<bench::AssetCopy>(JELLY_ASSETS_DIR);
        const int count = smallRun ? 300 : 60'000;
        std::ofstream out(copy->Root() / "Scenes" / "Huge.json");
        out << "{\"objects\": [";
        for (int i = 0; i < count; ++i) {
            out << (i ? "," : "") << R"({"template": "Templates/Jelly", "active": false, "transform": )"
                << R"({"position": [)" << i % 100 << ", " << i / 100 << ", 0]}}";
        }
        out << "]}\n";
    }
    return *copy;
}

void BM_ReadSceneFile(benchmark::State& state, const std::string& name) {
    bench::AssetCopy& assets = AssetsWithHugeScene();
    const platform::AssetStore store(assets.Root());
    auto file = store.Resolve("Scenes/" + name);
    if (!file) {
        state.SkipWithError(file.error().c_str());
        return;
    }
    for (auto _ : state) {
        {
            auto document = platform::ReadJsonFile(*file, name);
            if (!document) {
                state.SkipWithError(document.error().c_str());
                return;
            }
            benchmark::DoNotOptimize(*document);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(*file)));
}

void BM_LoadSceneFile(benchmark::State& state, const std::string& name) {
    bench::AssetCopy& assets = AssetsWithHugeScene();
    platform::ScopedLogCapture log;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            platform::AssetStore store(assets.Root());
            state.ResumeTiming();
            auto scene = platform::SceneLoader::LoadScene(store, name);
            state.PauseTiming();
            if (!scene) {
                state.SkipWithError(scene.error().c_str());
                return;
            }
            objects = (*scene)->ObjectCount();
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}

}  // namespace

int main(int argc, char** argv) {
    smallRun = bench::TakeFlag(argc, argv, "--bench_small");
    jelly::RegisterPuzzleComponents();
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();  // the first level's hint
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto* open = benchmark::RegisterBenchmark("BM_OpenScene", BM_OpenScene);
    open->ArgName("jellies")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    for (int count : Counts()) open->Arg(count);
    for (const char* name : {"ModulesDemo", "Game", "Huge"}) {
        benchmark::RegisterBenchmark((std::string("BM_ReadSceneFile/") + name).c_str(), BM_ReadSceneFile,
                                     std::string(name))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_LoadSceneFile/") + name).c_str(), BM_LoadSceneFile,
                                     std::string(name))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
