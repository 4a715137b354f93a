// The tutorial samples, headless, on the services the samples' program adds (apps/common) and a fixed
// clock of 1/50 s:
//
//   BM_CandyCascadeFrame   one frame of the candy board while lines shrink and refills grow: six lines
//                          of three (one per row, at the left) are cleared at once, and the frames until
//                          the last refill has grown are timed, over and over.
//   BM_PlayerWalkingFrame  one frame of the player sample while the character walks and turns, the
//                          camera follows and the tutorial's triggers are tested.
//   BM_OpenSample/NAME     opening the sample's scene and running its first frame (the engine is made
//                          beforehand and torn down afterwards, out of the time).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchFlags.h"
#include "common/Program.h"
#include "platform/core/engine/Engine.h"
#include "platform/data/AssetStore.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/settings/MemorySettings.h"
#include "tutorial/samples/Candy.h"
#include "tutorial/samples/CandyManager.h"
#include "tutorial/samples/SampleComponents.h"

namespace {

namespace samples = QUORVANT::TUTORIAL_SYSTEM::Samples;

/// An engine as the samples' program makes it headless, with a scripted input source.
struct HeadlessSample {
    HeadlessSample() {
        platform::EngineOptions options;
        options.assets = std::make_unique<platform::AssetStore>(JELLY_ASSETS_DIR);
        options.settings = std::make_unique<platform::MemorySettings>();
        options.clock = std::make_unique<platform::FixedClock>(0.02);
        engine = std::make_unique<platform::Engine>(std::move(options));
        apps::AddEngineServices(*engine, "samples", false);
        input = &platform::InputOf(*engine).SetSource(std::make_unique<platform::ScriptedInput>());
    }
    std::unique_ptr<platform::Engine> engine;
    platform::ScriptedInput* input = nullptr;
};

/// Makes the three left candies of every row one type, blue and red in turns (so that no column lines
/// up), and checks each row: six lines (or more, where a row's fourth candy has the type too) cleared at
/// once. Returns how many rows were set up.
int StartCascade(platform::Engine& engine) {
    const auto& world = engine.RequireSystem<platform::PhysicsWorld2D>();
    int rows = 0;
    for (int row = 0; row < 6; ++row) {
        const auto type = row % 2 == 0 ? samples::Candy::CandyType::Blue : samples::Candy::CandyType::Red;
        int candies = 0;
        for (int column = 0; column < 3; ++column) {
            const platform::Vec2 place(-10.0f + 4.0f * float(column), -10.0f + 4.0f * float(row));
            for (const auto& collider : world.OverlapPoint(place, 0xFFFFFFFFu)) {
                if (auto* candy = collider->GetObject().Find<samples::Candy>()) {
                    candy->MyCandyType = type;
                    ++candies;
                    break;
                }
            }
        }
        rows += candies == 3 ? 1 : 0;
    }
    for (int row = 0; row < 6; ++row)
        samples::CandyManager::Instance->CheckMatch(-6, -10.0f + 4.0f * float(row));
    return rows;
}

void BM_CandyCascadeFrame(benchmark::State& state) {
    platform::ScopedLogCapture log;
    HeadlessSample sample;
    if (!sample.engine->OpenScene("CandySample") || !samples::CandyManager::Instance) {
        state.SkipWithError("cannot open the candy sample");
        return;
    }
    sample.engine->RunFrames(5);
    int64_t cascades = 0;
    for (auto _ : state) {
        if (samples::CandyManager::Instance->RoutineCount() == 0) {
            state.PauseTiming();
            // Let the last clear's objects go (destroyed 1 s after their match) before the next one.
            sample.engine->RunFrames(30);
            if (StartCascade(*sample.engine) != 6) {
                state.SkipWithError("the board does not hold six rows of candies");
                return;
            }
            ++cascades;
            state.ResumeTiming();
        }
        sample.engine->RunFrame();
    }
    state.counters["cascades"] = double(cascades);
    state.counters["score"] = double(samples::CandyManager::Instance->GetScore());
}
BENCHMARK(BM_CandyCascadeFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayerWalkingFrame(benchmark::State& state) {
    platform::ScopedLogCapture log;
    HeadlessSample sample;
    if (!sample.engine->OpenScene("PlayerSample")) {
        state.SkipWithError("cannot open the player sample");
        return;
    }
    // Walking round in a wide circle (0.5 degrees a frame), sliding along whatever stands in the way.
    sample.input->SetAxis("Vertical", 1);
    sample.input->SetAxis("Horizontal", 1);
    sample.engine->RunFrame();
    for (auto _ : state) sample.engine->RunFrame();
}
BENCHMARK(BM_PlayerWalkingFrame)->Unit(benchmark::kMicrosecond);

void BM_OpenSample(benchmark::State& state, const char* scene) {
    platform::ScopedLogCapture log;
    for (auto _ : state) {
        state.PauseTiming();
        auto sample = std::make_unique<HeadlessSample>();
        state.ResumeTiming();
        const bool opened = sample->engine->OpenScene(scene);
        if (opened) sample->engine->RunFrame();
        state.PauseTiming();
        if (!opened) {
            state.SkipWithError("cannot open the scene");
            return;
        }
        sample.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OpenSample, CandySample, "CandySample")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSample, PlayerSample, "PlayerSample")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSample, SamplesMenu, "SamplesMenu")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    samples::RegisterSampleComponents();
    return bench::RunBenchmarks(argc, argv);
}
