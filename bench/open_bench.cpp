// Opening the game scene with a large level: BM_OpenScene/jellies:N opens the game scene whose level
// template is a grid of N jellies from Templates/Jelly (see bench::GridLevel) and runs its first frame,
// on an engine with the headless executable's services. Building the engine beforehand and tearing it
// down afterwards are left out of the time. The complexity line fits the times to N: opening should grow
// linearly with the jellies.
//
// `--bench_small` opens levels of 10 and 20 jellies only (for the smoke test in sanitizer builds).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchFlags.h"
#include "HeadlessGame.h"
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
