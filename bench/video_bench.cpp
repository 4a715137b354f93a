// Video benchmarks, on clips of 540 x 960 at 30 frames a second made at build time by
// scripts/make-video.py (ffmpeg's moving test picture with grain, in VP8 and in VP9):
//   - decoding: the player's decoding thread (decode, then conversion to RGBA) frame after frame, with
//     the main thread taking each frame as soon as it is there; the figure to hold is at least four
//     times real time on one core (run under `taskset -c 0`);
//   - drawing a decoded frame into a render target of the video panel's default size, 1080 x 1920, and
//     of the demonstration's, 540 x 960, in a window (glFinish included, so the copy is done when the
//     time is taken);
//   - the memory a playing player holds, against what its queue allows;
//   - the resident memory of a video panel shown a hundred times in a window, each showing making a
//     render target of 1080 x 1920 and playing the demonstration clip: it must stay flat.
//
// The window ones need a display; bench/run gives them a virtual one:
//     xvfb-run -a -s "-screen 0 720x1280x24" taskset -c 0 build/release/bench/video_bench
// --bench_small: ten showings instead of a hundred (the smoke run of the test suite).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchFlags.h"
#include "Drawing.h"
#include "platform/EngineComponents.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/gl/GlRenderer.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/RenderTarget.h"
#include "platform/settings/MemorySettings.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "platform/window/Window.h"
#include "tutorial/TutorialComponents.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"

namespace {

using json = nlohmann::json;
bool smallRun = false;

/// The resident memory of this process in kilobytes, from /proc/self/statm.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::shared_ptr<platform::VideoClip> BenchClip(const char* codec) {
    const auto file =
        std::filesystem::path(JELLY_BENCH_VIDEO_DIR) / ("Bench540x960-" + std::string(codec) + ".webm");
    return platform::VideoClip::Open(file);
}

/// One hidden window with its renderer, for the benchmarks that draw; kept until the program ends.
bench::Drawing& Drawing() {
    static bench::Drawing* drawing = new bench::Drawing({.title = "video bench", .hidden = true});
    return *drawing;
}

void BM_DecodeFrame(benchmark::State& state, const char* codec) {
    const auto clip = BenchClip(codec);
    if (!clip->IsPlayable()) {
        state.SkipWithError(clip->problem.c_str());
        return;
    }
    const int64_t frameMicros = 1'000'000 * clip->frameRateDenominator / clip->frameRateNumerator;
    auto decoder = std::make_unique<platform::VideoDecoder>(*clip, true);
    int64_t position = 0, frames = 0, last = -1;
    for (auto _ : state) {
        const platform::VideoDecoder::Frame* frame = decoder->FrameFor(position, std::chrono::seconds(10));
        if (frame == nullptr || frame->index == last) {
            state.SkipWithError("the decoder fell silent");
            break;
        }
        last = frame->index;
        // Half-way into the next frame's time: that frame, whatever the rounding of its time stamp.
        position = frame->position + frameMicros * 3 / 2;
        ++frames;
    }
    const double fps = clip->FrameRate();
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(double(frames) / fps, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(clip->width) + "x" + std::to_string(clip->height) + " " + clip->codec +
                   " at " + std::to_string(int(fps)) + " fps, one decoding thread");
}
BENCHMARK_CAPTURE(BM_DecodeFrame, vp8, "vp8")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_DecodeFrame, vp9, "vp9")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_DrawFrameIntoTarget(benchmark::State& state) {
    bench::Drawing& drawing = Drawing();
    if (!drawing.error.empty()) {
        state.SkipWithError(drawing.error.c_str());
        return;
    }
    const auto clip = BenchClip("vp8");
    if (!clip->IsPlayable()) {
        state.SkipWithError(clip->problem.c_str());
        return;
    }
    platform::VideoDecoder decoder(*clip, false);
    const platform::VideoDecoder::Frame* frame = decoder.FrameFor(0, std::chrono::seconds(10));
    const int width = int(state.range(0)), height = int(state.range(1));
    auto target = platform::RenderTarget::Create(width, height, 24);
    if (frame == nullptr || !target) {
        state.SkipWithError("no frame or no render target");
        return;
    }
    for (auto _ : state) {
        if (!(*target)->DrawPicture(frame->rgba.data(), clip->width, clip->height)) {
            state.SkipWithError("the picture was not drawn");
            break;
        }
        glFinish();
    }
    state.SetLabel("540x960 frame into a " + std::to_string(width) + "x" + std::to_string(height) +
                   " target");
}
// The panel's default size, and the size of the demonstration's panel.
BENCHMARK(BM_DrawFrameIntoTarget)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

platform::EngineOptions FixedOptions(double step) {
    platform::EngineOptions options;
    options.clock = std::make_unique<platform::FixedClock>(step);
    options.settings = std::make_unique<platform::MemorySettings>();
    return options;
}

void BM_PlayingPlayerMemory(benchmark::State& state) {
    const auto clip = BenchClip("vp8");
    if (!clip->IsPlayable()) {
        state.SkipWithError(clip->problem.c_str());
        return;
    }
    platform::RegisterEngineComponents();
    platform::Engine engine(FixedOptions(1.0 / 30));
    auto* player = engine.CreateObject("Video").AddComponent<platform::VideoPlayer>();
    player->Loop = true;
    player->SetClip(platform::AssetRef<platform::VideoClip>("bench", clip));
    player->Play();
    size_t most = 0;
    for (auto _ : state) {
        engine.RunFrame();
        most = std::max(most, player->HeldBytes());
    }
    const double picture = double(clip->width) * clip->height * 4;
    state.counters["held_MB"] = double(most) / (1 << 20);
    state.counters["held_pictures"] = double(most) / picture;
    state.counters["queue_allows"] = double(platform::VideoDecoder::kQueueLength + 1);
    state.SetLabel("540x960 vp8, looping, one frame of 1/30 s an iteration");
}
BENCHMARK(BM_PlayingPlayerMemory)->Unit(benchmark::kMillisecond)->Iterations(300);

/// A scene with the video panel of the demonstration, in a window.
json PanelScene() {
    const json rect = {{"type", "RectTransform"}, {"AnchorMin", {0, 0}}, {"AnchorMax", {1, 1}}};
    const json screen = {
        {"id", "screen"}, {"name", "Screen"}, {"components", {rect, {{"type", "RawImage"}}}}};
    const json bar = {{"id", "bar"},
                      {"name", "Bar"},
                      {"components", {rect, {{"type", "ScreenImage"}, {"Type", "Filled"}}}}};
    const json ok = {
        {"id", "ok"}, {"name", "Ok"}, {"active", false}, {"components", {rect, {{"type", "Button"}}}}};
    const json panel = {{"type", "TutorialModule_VideoPanel"},
                        {"buttonActivationDelay", 0.1},
                        {"videoImage", {{"ref", "screen"}, {"component", "RawImage"}}},
                        {"timeBar", {{"ref", "bar"}, {"component", "ScreenImage"}}},
                        {"okButton", {{"ref", "ok"}}}};
    return {{"format", 1},
            {"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Panel"},
                  {"active", false},
                  {"components", {rect, {{"type", "VideoPlayer"}, {"Loop", true}}, panel}},
                  {"children",
                   {{{"name", "Title"}, {"components", {rect}}},
                    {{"name", "Content"}, {"components", {rect}}, {"children", {screen, bar, ok}}}}}}}}}}}};
}

void BM_PanelShownAHundredTimes(benchmark::State& state) {
    bench::Drawing& drawing = Drawing();
    if (!drawing.error.empty()) {
        state.SkipWithError(drawing.error.c_str());
        return;
    }
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
    platform::ScopedLogCapture log;
    const int showings = smallRun ? 10 : 100;
    for (auto _ : state) {
        platform::Engine engine(FixedOptions(0.02));
        // The window and renderer stay outside the engine (they outlive it); each frame is drawn by hand.
        auto loaded = platform::SceneLoader::FromJson(PanelScene(), "panel.json", nullptr);
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        engine.GetScene().Adopt(**loaded);
        platform::SceneObject& object = *engine.GetScene().FindByName("Panel");
        auto& module = *object.Find<QUORVANT::TUTORIAL_SYSTEM::TutorialModule_VideoPanel>();
        module.videoClip = platform::AssetRef<platform::VideoClip>(
            "Videos/Demo", platform::VideoClip::Open(std::string(JELLY_ASSETS_DIR) + "/Videos/Demo.webm"));
        std::vector<long> resident;
        for (int showing = 1; showing <= showings; ++showing) {
            object.SetActive(true);
            for (int frame = 0; frame < 10; ++frame) {
                engine.RunFrame();
                drawing.renderer->Render(engine);
            }
            glFinish();
            object.SetActive(false);
            engine.RunFrame();
            resident.push_back(ResidentKb());
        }
        if (module.GetRenderTarget() == nullptr) state.SkipWithError("the panel made no render target");
        const long first = resident[std::min<size_t>(9, resident.size() - 1)];
        state.counters["rss_after_10_MB"] = double(first) / 1024;
        state.counters["rss_after_last_MB"] = double(resident.back()) / 1024;
        state.counters["growth_10_to_last_KB"] = double(resident.back() - first);
        state.counters["showings"] = showings;
    }
    state.SetLabel("a 1080x1920 render target and the demonstration clip each showing");
}
BENCHMARK(BM_PanelShownAHundredTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    smallRun = bench::TakeFlag(argc, argv, "--bench_small");
    return bench::RunBenchmarks(argc, argv);
}
