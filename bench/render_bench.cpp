// Drawing benchmarks: the heaviest level (Level20, the last: 16 pipes, 48 jellies, 9 colours) in a
// 720 x 1280 window under the automatic player, each frame split into its simulation (the engine's frame:
// physics, components, routines, tweens) and its drawing (the renderer, then the window showing the
// picture).
//
// Needs a display; with none, run it under a virtual one (bench/run does):
//     xvfb-run -a -s "-screen 0 720x1280x24" build/release/bench/render_bench
// `--window=WxH` draws into a window of that size instead (for example --window=1080x1920). On software
// OpenGL, keep the drawing to one core for figures to compare:
//     LP_NUM_THREADS=0 taskset -c 3 build/release/bench/render_bench
// Counters: fps (frames per second of the whole frame), simulation_ms and drawing_ms per frame, and the
// renderer's draw calls, mesh instances and triangles per frame, and the share of frames whose drawing
// gathered the scene's draw list afresh (list_gathered). The second run draws the same frames
// with the jellies' skins left out, so the difference is what drawing the skins costs; BM_JellySkins
// times rebuilding them (their share of the simulation). BM_GatherWorldDrawing times the renderer's
// taking of what the world shows from the scene's draw list (Arg 0: the list as kept between frames;
// Arg 1: gathered afresh, as after a drawable switched on or off), beside BM_WalkSceneForDrawables, a walk
// of every object testing each component against the drawn kinds, to compare with.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "BenchFlags.h"
#include "Drawing.h"
#include "HeadlessGame.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/gl/GlRenderer.h"
#include "platform/input/Input.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/DrawOverScene.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "platform/render/WorldText.h"
#include "platform/window/Window.h"
#include "puzzle/JellySkin.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "shell/managers/GameManager.h"
#include "tutorial/TutorialComponents.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The window the drawing benchmarks draw into (`--window=WxH`).
platform::WindowOptions gWindow;

/// Level20 in a window, as the executable sets it up, with the renderer and the window kept out of the
/// engine's systems so that the benchmark can time them apart from the simulation.
struct DrawnLevel {
    platform::ScopedLogCapture log;
    bench::Drawing drawing;
    /// The game as the headless executable sets it up; the renderer and window stay out of it.
    std::unique_ptr<bench::HeadlessGame> game;
    platform::Engine* engine = nullptr;
    std::string error;

    DrawnLevel() : drawing(gWindow) {
        if (!drawing.error.empty()) {
            error = drawing.error;
            return;
        }
        jelly::RegisterPuzzleComponents();
        QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();  // the first level's hint
        game = std::make_unique<bench::HeadlessGame>(JELLY_ASSETS_DIR, 20);
        engine = game->engine.get();
        Restart();
    }
    ~DrawnLevel() {
        game.reset();  // before the drawing context goes
        drawing.renderer.reset();
    }

    /// Opens the level again under a new automatic player and plays it up to the first held jelly.
    void Restart() {
        if (!engine->OpenScene(jelly::SceneManagement::kGameScene)) {
            error = "cannot open the game scene";
            return;
        }
        platform::InputOf(*engine).SetSource(std::make_unique<jelly::AutoPlayer>(*engine));
        for (int i = 0; i < 120; ++i) engine->RunFrame();
    }
    bool Over() const {
        const jelly::GameStatus status = jelly::GameManager::Require().GameStatus;
        return status == jelly::GameStatus::Win || status == jelly::GameStatus::GameOver;
    }
};

void BM_DrawnLevelFrame(benchmark::State& state) {
    const bool withSkins = state.range(0) != 0;
    static DrawnLevel level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    double simulation = 0, drawing = 0;
    int64_t drawCalls = 0, instances = 0, triangles = 0, frames = 0, gatherings = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        level.engine->RunFrame();
        if (!withSkins) {
            for (platform::DynamicMeshRenderer* skin :
                 level.engine->GetScene().FindAllActive<platform::DynamicMeshRenderer>())
                skin->SetEnabled(false);
        }
        const uint64_t gatheredBefore = level.engine->GetScene().DrawListGatherings();
        const auto simulated = Clock::now();
        level.drawing.renderer->Render(*level.engine);
        level.drawing.window->Render(*level.engine);
        const auto drawn = Clock::now();
        gatherings += int64_t(level.engine->GetScene().DrawListGatherings() - gatheredBefore);
        simulation += std::chrono::duration<double, std::milli>(simulated - start).count();
        drawing += std::chrono::duration<double, std::milli>(drawn - simulated).count();
        const auto& stats = level.drawing.renderer->GetStats();
        drawCalls += stats.drawCalls;
        instances += stats.instances;
        triangles += stats.triangles;
        ++frames;
        if (level.Over()) {
            state.PauseTiming();
            level.Restart();
            state.ResumeTiming();
        }
    }
    const double n = double(frames > 0 ? frames : 1);
    state.counters["simulation_ms"] = simulation / n;
    state.counters["drawing_ms"] = drawing / n;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = double(drawCalls) / n;
    state.counters["instances"] = double(instances) / n;
    state.counters["triangles"] = double(triangles) / n;
    state.counters["list_gathered"] = double(gatherings) / n;
    const std::string size = std::to_string(gWindow.width) + "x" + std::to_string(gWindow.height);
    state.SetLabel(withSkins ? "Level20 at " + size : "Level20 at " + size + ", skins not drawn");
    if (!withSkins) {
        for (platform::DynamicMeshRenderer* skin :
             level.engine->GetScene().FindAllActive<platform::DynamicMeshRenderer>())
            skin->SetEnabled(true);
    }
}
BENCHMARK(BM_DrawnLevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

/// The same frames with each pass of the drawing timed on its own (the driver finishes each pass's
/// drawing before the next starts, which adds a little to the whole): per pass its draw calls,
/// triangles and milliseconds, and the window's showing of the picture (present_ms).
void BM_DrawnLevelPasses(benchmark::State& state) {
    static DrawnLevel level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    using Pass = platform::GlRenderer::Pass;
    platform::GlRenderer::PassCost sums[platform::GlRenderer::kPassCount]{};
    double present = 0;
    int64_t frames = 0;
    level.drawing.renderer->SetTimesPasses(true);
    for (auto _ : state) {
        level.engine->RunFrame();
        level.drawing.renderer->Render(*level.engine);
        const auto drawn = Clock::now();
        level.drawing.window->Render(*level.engine);
        present += std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
        const auto& stats = level.drawing.renderer->GetStats();
        for (int p = 0; p < platform::GlRenderer::kPassCount; ++p) {
            sums[p].drawCalls += stats.passes[p].drawCalls;
            sums[p].triangles += stats.passes[p].triangles;
            sums[p].ms += stats.passes[p].ms;
        }
        ++frames;
        if (level.Over()) {
            state.PauseTiming();
            level.Restart();
            state.ResumeTiming();
        }
    }
    level.drawing.renderer->SetTimesPasses(false);
    const double n = double(frames > 0 ? frames : 1);
    for (int p = 0; p < platform::GlRenderer::kPassCount; ++p) {
        const std::string name = platform::GlRenderer::PassName(Pass(p));
        if (sums[p].ms == 0 && sums[p].drawCalls == 0) continue;
        state.counters[name + "_ms"] = sums[p].ms / n;
        state.counters[name + "_calls"] = double(sums[p].drawCalls) / n;
        state.counters[name + "_tris"] = double(sums[p].triangles) / n;
    }
    state.counters["present_ms"] = present / n;
    state.SetLabel("Level20 at " + std::to_string(gWindow.width) + "x" + std::to_string(gWindow.height) +
                   ", each pass timed");
}
BENCHMARK(BM_DrawnLevelPasses)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

/// Rebuilding every jelly's skin of Level20 once, as each frame does after the engine's frame.
void BM_JellySkins(benchmark::State& state) {
    jelly::RegisterPuzzleComponents();
    bench::HeadlessGame game(JELLY_ASSETS_DIR, 20);
    if (!game.engine->OpenScene(jelly::SceneManagement::kGameScene)) {
        state.SkipWithError("cannot open the game scene");
        return;
    }
    for (int i = 0; i < 60; ++i) game.engine->RunFrame();
    const std::vector<jelly::JellySkin*> skins = game.engine->GetScene().FindAllActive<jelly::JellySkin>();
    size_t triangles = 0;
    for (auto _ : state) {
        for (jelly::JellySkin* skin : skins) skin->Rebuild(0.02f);
    }
    for (const jelly::JellySkin* skin : skins) {
        if (const auto* renderer = skin->GetObject().Find<platform::DynamicMeshRenderer>())
            triangles += renderer->GetMesh().TriangleCount();
    }
    state.counters["skins"] = double(skins.size());
    state.counters["triangles"] = double(triangles);
    state.SetLabel("Level20");
}
BENCHMARK(BM_JellySkins)->Unit(benchmark::kMicrosecond);

/// Level20 headless, a second into play.
struct HeadlessLevel {
    std::unique_ptr<bench::HeadlessGame> game;
    std::string error;

    HeadlessLevel() {
        jelly::RegisterPuzzleComponents();
        QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
        game = std::make_unique<bench::HeadlessGame>(JELLY_ASSETS_DIR, 20);
        if (!game->engine->OpenScene("Game")) {
            error = "cannot open the game scene";
            return;
        }
        for (int i = 0; i < 60; ++i) game->engine->RunFrame();
    }
};

void BM_GatherWorldDrawing(benchmark::State& state) {
    const bool afresh = state.range(0) != 0;
    static HeadlessLevel level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    platform::Scene& scene = level.game->engine->GetScene();
    platform::WorldDrawList list;
    for (auto _ : state) {
        if (afresh) scene.MarkDrawListStale();
        list.Gather(scene);
        benchmark::DoNotOptimize(list.world.meshes.data());
    }
    state.counters["meshes"] = double(list.world.meshes.size() + list.over.meshes.size());
    state.counters["listed"] = double(scene.GetDrawList().size());
    state.SetLabel(afresh ? "Level20, the list gathered afresh" : "Level20, the list as kept");
}
BENCHMARK(BM_GatherWorldDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Every switched-on object, each live component tested against the world's drawn kinds, and the marker
/// of drawing over the scene looked up on each object.
void WalkForDrawables(const platform::Transform& t, bool over, std::vector<const platform::Component*>& out) {
    const platform::SceneObject& object = t.GetObject();
    if (!object.IsActiveInHierarchy()) return;
    if (!over) {
        const auto* marker = object.Find<platform::DrawOverScene>();
        over = marker != nullptr && marker->IsLive();
    }
    for (const auto& c : object.GetComponents()) {
        if (!c->IsLive()) continue;
        const platform::Component* p = c.get();
        if (dynamic_cast<const platform::MeshRenderer*>(p) != nullptr ||
            dynamic_cast<const platform::DynamicMeshRenderer*>(p) != nullptr ||
            dynamic_cast<const platform::Outline*>(p) != nullptr ||
            dynamic_cast<const platform::WorldText*>(p) != nullptr ||
            dynamic_cast<const platform::ParticleEffect*>(p) != nullptr ||
            dynamic_cast<const platform::SpriteRenderer*>(p) != nullptr) {
            out.push_back(p);
        }
    }
    for (const platform::Transform* child : t.GetChildren()) WalkForDrawables(*child, over, out);
}

void BM_WalkSceneForDrawables(benchmark::State& state) {
    static HeadlessLevel level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const platform::Scene& scene = level.game->engine->GetScene();
    std::vector<const platform::Component*> found;
    for (auto _ : state) {
        found.clear();
        for (const platform::Transform* root : scene.GetRoots()) WalkForDrawables(*root, false, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = double(found.size());
    state.counters["objects"] = double(scene.ObjectCount());
    state.SetLabel("Level20, finding the drawables only");
}
BENCHMARK(BM_WalkSceneForDrawables)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Taken out before Google Benchmark, which rejects arguments it does not know, sees the line.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        int width = 0, height = 0;
        if (std::strncmp(argv[i], "--window=", 9) == 0) {
            if (std::sscanf(argv[i] + 9, "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
                std::fprintf(stderr, "render_bench: expected --window=WxH, got %s\n", argv[i]);
                return 2;
            }
            gWindow.width = width;
            gWindow.height = height;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return bench::RunBenchmarks(argc, argv);
}
