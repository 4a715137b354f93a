// The game in a web page: the same game as the desktop program, on the page's canvas, with the frame
// loop driven by the browser's animation frames; with "samples" in the query, the tutorial system's
// sample games instead (as the desktop's samples program). The page's query string carries the
// program's options ("?autoplay&fixed-dt=0.02"); web/pre.js hands it over as the only argument.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Options.h"
#include "common/PlannedInput.h"
#include "platform/EngineServices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/time/FrameClock.h"
#include "platform/data/AssetStore.h"
#include "platform/data/StringTables.h"
#include "platform/gl/GlRenderer.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/services/EventJournal.h"
#include "platform/services/Haptics.h"
#include "platform/services/LocalServices.h"
#include "platform/settings/FileSettings.h"
#include "platform/settings/MemorySettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Narration.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiInput.h"
#include "platform/web/ConsoleSink.h"
#include "platform/web/RestoringRenderer.h"
#include "platform/web/WebAudioOutput.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebStorage.h"
#include "puzzle/LevelWorkshop.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "shell/PlaySession.h"
#include "shell/managers/SceneManagement.h"
#include "tutorial/TutorialComponents.h"
#include "tutorial/samples/SampleComponents.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAssets = "/assets";
/// A level attempt that has not ended after this much game time counts as stuck.
constexpr double kStuckAfterSeconds = 240;
/// Frames that run back to back give the browser its turn after this many milliseconds.
constexpr double kSliceMs = 50;
/// The frame time is also given for the frames after this many: by then the browser has compiled the
/// code that every frame runs with its optimising compiler (it starts on a quick first compile).
constexpr int64_t kSettledAfter = 100;

/// The page's own options, beside the program's.
struct PageOptions {
    /// Keep progress in the browser's storage even under the automatic player.
    bool store = false;
    /// With the automatic player: the levels to play (every level once by default).
    std::optional<int> levels;
    /// Start from this level; the load then keeps its progress in memory only, with or without the
    /// automatic player (the stored progress is the player's own and stays as it was).
    std::optional<int> level;
    /// Write every screen text to the console as it is written.
    bool texts = false;
    /// The tutorial system's samples instead of the game.
    bool samples = false;
    /// The samples' input plan, as the samples program's --pointer-down, --pointer-move, --pointer-up
    /// and --axis steps.
    std::vector<apps::PlannedInput::PointerStep> pointer;
    std::vector<apps::PlannedInput::AxisStep> axes;
    /// Frames on a timer instead of the browser's animation frames: for headless browsers, which give
    /// animation frames only when they draw the page, not as their (virtual) clock runs.
    bool timer = false;
};

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// A part of a query string as written before its %XX escapes and '+' spaces.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && Digit(text[i + 1]) >= 0 &&
                   Digit(text[i + 2]) >= 0) {
            out += char(Digit(text[i + 1]) * 16 + Digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<int> WholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(text);
}

/// The program's options from the query string: "a&b=1" gives "--a --b 1". Only the options that make
/// sense in a page are taken; the others (files to write, folders to read) are left out, saying so.
std::vector<std::string> Arguments(std::string_view query, PageOptions& page) {
    static const std::set<std::string, std::less<>> kFlags = {"autoplay", "careless", "headless"};
    static const std::set<std::string, std::less<>> kValues = {"seed", "fixed-dt", "frames", "scene"};
    std::vector<std::string> arguments;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view part = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        if (part.empty()) continue;
        const size_t equals = part.find('=');
        const std::string name = Unescape(part.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? "" : Unescape(part.substr(equals + 1));
        if (name == "size") {
            continue;  // the page's own (index.html): the canvas's size on the page
        } else if (name == "store") {
            page.store = true;
        } else if (name == "texts") {
            page.texts = true;
        } else if (name == "timer") {
            page.timer = true;
        } else if (name == "samples") {
            page.samples = true;
        } else if (name == "pointer-down" || name == "pointer-move" || name == "pointer-up") {
            using Kind = apps::PlannedInput::PointerStep::Kind;
            const Kind kind = name == "pointer-down"   ? Kind::Down
                              : name == "pointer-move" ? Kind::Move
                                                       : Kind::Up;
            if (auto step = apps::PlannedInput::ParsePointer(kind, value)) {
                page.pointer.push_back(*step);
            } else {
                platform::Log::Warning("the page option " + name + " " + step.error() + "; left out");
            }
        } else if (name == "axis") {
            if (auto step = apps::PlannedInput::ParseAxis(value)) {
                page.axes.push_back(*step);
            } else {
                platform::Log::Warning("the page option axis " + step.error() + "; left out");
            }
        } else if (name == "levels" || name == "level") {
            auto number = WholeNumber(value);
            if (!number || *number < 1) {
                platform::Log::Warning("the page option " + name + " takes a whole number from 1, not \"" +
                                       value + "\"; left out");
                continue;
            }
            (name == "levels" ? page.levels : page.level) = *number;
        } else if (kFlags.contains(name)) {
            arguments.push_back("--" + name);
        } else if (kValues.contains(name)) {
            arguments.push_back("--" + name);
            arguments.push_back(value);
        } else {
            platform::Log::Warning("the page option \"" + name + "\" is not one the page takes; left out");
        }
    }
    return arguments;
}

/// Everything the page's frames work on; lives as long as the page.
struct Page {
    std::unique_ptr<platform::EventJournal> journal;
    std::unique_ptr<platform::Engine> engine;
    platform::WebCanvas* canvas = nullptr;
    jelly::AutoPlayer* player = nullptr;
    std::optional<int64_t> frameLimit;
    int64_t frames = 0;
    bool hidden = false;
    /// Whether progress goes to the browser's storage (written through after the frames that change it).
    bool stored = false;
    /// Headless on the fixed clock the page runs as fast as it can, as the desktop's headless runs do:
    /// frames back to back, in slices of kSliceMs between which the browser has its turn (its events,
    /// the storage's writes, the tab's visibility). Otherwise one frame for each animation frame.
    bool backToBack = false;
    // The time spent in the engine's frames (the game's update and the drawing it hands to WebGL).
    // Frames back to back are timed a run at a time: the browser's clock is coarse (a tenth of a
    // millisecond), fine beside a run of frames but not beside one frame.
    double busyMs = 0;
    double slowestMs = 0;
    /// The first frame's share of it (the game's first frame opens the game scene and loads a level),
    /// and that of the first kSettledAfter frames (-1 until they have run).
    double firstMs = 0;
    double unsettledMs = -1;
    bool stopping = false;
    bool summarised = false;
    bool timed = false;
};

Page* page = nullptr;

/// Ends the page's frames once the last progress is written through to the browser's storage (a
/// headless browser closes the page as soon as its clock runs out).
void Stop(const std::string& why) {
    std::cout << why << std::endl;
    page->stopping = true;
}

void Finish() {
    platform::WebStorage::SyncIfChanged();
    if (!platform::WebStorage::IsIdle()) return;
    emscripten_cancel_main_loop();
    EM_ASM({
        if (Module['jellyStopped']) Module['jellyStopped']();
    });
}

/// One frame of the engine, or the end of the run. Returns the milliseconds of the frame's own work
/// (0 when none ran).
double Step() {
    Page& p = *page;
    if (p.stopping) {
        Finish();
        return 0;
    }
    if (p.canvas->IsHidden() != p.hidden) {
        p.hidden = p.canvas->IsHidden();
        platform::WebAudioOutput::SetPageHidden(p.hidden);
        std::cout << (p.hidden ? "the page is hidden: paused" : "the page shows again: playing on")
                  << std::endl;
    }
    if (p.hidden) return 0;
    if (p.frameLimit && p.frames >= *p.frameLimit) {
        Stop("stopped after " + std::to_string(p.frames) + " frames");
        return 0;
    }
    if (p.engine->IsQuitRequested()) {
        Stop("the game asked to quit");
        return 0;
    }
    if (p.player != nullptr && p.player->IsInLevel() && p.player->SecondsInLevel() > kStuckAfterSeconds) {
        Stop("autoplay: level " + std::to_string(jelly::SceneManagement::loadLastIndex()) +
             ": stuck, no outcome after 240 s of game time");
        return 0;
    }
    const double start = emscripten_get_now();
    p.engine->RunFrame();
    const double spent = emscripten_get_now() - start;
    p.slowestMs = std::max(p.slowestMs, spent);
    if (p.frames == 0) p.firstMs = spent;
    ++p.frames;
    if (p.frames == 1) {
        EM_ASM({
            if (Module['jellyFirstFrame']) Module['jellyFirstFrame']();
        });
    }
    if (p.player != nullptr && p.player->IsDone() && !p.summarised) {
        p.summarised = true;
        const auto& outcomes = p.player->GetOutcomes();
        const int won =
            int(std::count_if(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.won; }));
        const std::string summary =
            "autoplay: " + std::to_string(won) + " of " + std::to_string(outcomes.size()) + " levels won";
        // With a frame limit the page plays on to it (the last outcome's panel stays in the picture).
        if (p.frameLimit) {
            std::cout << summary << std::endl;
        } else {
            Stop(summary);
        }
    }
    return spent;
}

/// The browser's call: one frame, or frames back to back for a slice; then the changed progress is
/// written through to the browser's storage.
void Frame() {
    Page& p = *page;
    if (!p.backToBack) {
        p.busyMs += Step();
        if (p.frames == kSettledAfter && p.unsettledMs < 0) p.unsettledMs = p.busyMs;
    } else {
        // A run of frames is timed as a whole (what else the loop does is small beside them).
        const double sliceStart = emscripten_get_now();
        const int64_t before = p.frames;
        do {
            Step();
            if (p.frames == kSettledAfter && p.unsettledMs < 0)
                p.unsettledMs = p.busyMs + (emscripten_get_now() - sliceStart);
        } while (!p.stopping && !p.hidden && emscripten_get_now() - sliceStart < kSliceMs);
        if (p.frames > before) p.busyMs += emscripten_get_now() - sliceStart;
    }
    if (p.stopping && !p.timed) {
        p.timed = true;
        if (p.frames > 0) {
            std::cout << std::fixed << std::setprecision(2) << "frame time: " << p.busyMs / double(p.frames)
                      << " ms on average over " << p.frames << " frames";
            if (p.frames > 1)
                std::cout << " (" << (p.busyMs - p.firstMs) / double(p.frames - 1) << " after the first";
            if (p.frames > kSettledAfter && p.unsettledMs >= 0) {
                std::cout << ", " << (p.busyMs - p.unsettledMs) / double(p.frames - kSettledAfter)
                          << " after the first " << kSettledAfter;
            }
            if (p.frames > 1) std::cout << ")";
            std::cout << ", " << p.slowestMs << " ms at the slowest" << std::endl;
        }
    }
    if (p.stored) platform::WebStorage::SyncIfChanged();
}

void Fatal(const std::string& message) {
    platform::Log::Error("jelly: " + message);
    EM_ASM(
        {
            if (Module['jellyFatal']) Module['jellyFatal'](UTF8ToString($0));
        },
        message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    static platform::ConsoleSink console;
    platform::Log::AddSink(&console);
    platform::Log::SetDefaultSinkMuted(true);

    PageOptions pageOptions;
    std::vector<std::string> arguments = Arguments(argc > 1 ? argv[1] : "", pageOptions);
    std::vector<char*> argvForOptions{argv[0]};
    for (std::string& argument : arguments) argvForOptions.push_back(argument.data());
    jelly::Options options;
    if (auto exitCode = jelly::ParseOptions(int(argvForOptions.size()), argvForOptions.data(), options)) {
        if (*exitCode != 0) Fatal("the page's options are not understood (see the console)");
        return *exitCode;
    }

    if (pageOptions.samples) {
        QUORVANT::TUTORIAL_SYSTEM::Samples::RegisterSampleComponents();
    } else {
        jelly::RegisterPuzzleComponents();
        QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
    }

    page = new Page;
    // As on the desktop, the automatic player keeps to memory unless told to store ("store"). A chosen
    // level plays in memory too, so that trying level 7 never overwrites the player's own progress
    // (web/pre.js makes the same choice before the program starts).
    if (pageOptions.level && pageOptions.store) {
        platform::Log::Warning("the page option store is left out: with level=" +
                               std::to_string(*pageOptions.level) + " progress stays in memory");
    }
    if (pageOptions.level) {
        std::cout << "level " << *pageOptions.level
                  << ": this load starts there and keeps its progress in memory only" << std::endl;
    }
    const bool stored = !pageOptions.level && (pageOptions.store || !options.autoplay);
    page->stored = stored;
    // The samples keep their tutorials' progress in a folder of their own, as on the desktop.
    const fs::path storage =
        fs::path(platform::WebStorage::kDataDirectory) / (pageOptions.samples ? "samples" : "");
    const fs::path dataDir = stored ? storage : fs::path();
    // Storage the browser refused has been told on the page already (web/pre.js): progress then lasts
    // as long as the page.
    page->journal =
        std::make_unique<platform::EventJournal>(dataDir.empty() ? fs::path() : dataDir / "events.jsonl");

    platform::EngineOptions engineOptions;
    engineOptions.assets = std::make_unique<platform::AssetStore>(kAssets);
    if (stored) {
        engineOptions.settings = platform::FileSettings::Open(dataDir);
    } else {
        auto memory = std::make_unique<platform::MemorySettings>();
        if (pageOptions.level) memory->SetInt(jelly::SceneManagement::kCounterKey, *pageOptions.level);
        engineOptions.settings = std::move(memory);
    }
    // The automatic player steps a fixed 1/50 s a frame unless told otherwise, as on the desktop: the
    // same run every time.
    if (options.fixedDt || options.autoplay) {
        engineOptions.clock = std::make_unique<platform::FixedClock>(options.fixedDt.value_or(0.02));
        page->backToBack = options.headless;
    } else {
        engineOptions.clock = std::make_unique<platform::WebClock>();
    }
    if (options.seed) engineOptions.seed = *options.seed;

    auto canvas = platform::WebCanvas::Open("#canvas");
    if (!canvas) {
        Fatal(canvas.error());
        return 1;
    }
    auto renderer = platform::RestoringRenderer::Create("#canvas");
    if (!renderer) {
        Fatal("cannot draw on the canvas: " + renderer.error());
        return 1;
    }

    page->engine = std::make_unique<platform::Engine>(std::move(engineOptions));
    platform::Engine& engine = *page->engine;
    // The engine's services in their order; headless, as on the desktop, nothing is heard either.
    platform::ServiceChoices services;
    services.input = std::make_unique<platform::DeviceInput>();
    if (!options.headless) {
        if (auto audio = platform::WebAudioOutput::Open())
            services.audio = std::move(*audio);
        else
            platform::Log::Warning("jelly: no sound: " + audio.error());
    }
    platform::AddEngineServices(engine, std::move(services));
    // The texts in the stored language, else the browser's (the page's LANG), else English; each
    // tutorial step's texts go to the page's live region, for a screen reader.
    engine.AddSystem(std::make_unique<platform::StringTables>(std::string(kAssets) + "/Strings"))
        .Choose(engine.GetSettings());
    platform::SetNarrator([](const std::string& text) {
        EM_ASM(
            {
                if (Module['jellyNarrate']) Module['jellyNarrate'](UTF8ToString($0));
            },
            text.c_str());
    });
    if (!pageOptions.samples) {
        engine.AddSystem(std::make_unique<platform::LocalProgressionAnalytics>(*page->journal));
        engine.AddSystem(std::make_unique<platform::LocalPublisherAnalytics>(*page->journal));
        engine.AddSystem(std::make_unique<platform::LocalSocialService>(*page->journal));
        engine.AddSystem(std::make_unique<jelly::PlaySession>());
        engine.AddSystem(std::make_unique<jelly::LevelWorkshop>());
    }
    // "headless": nothing is drawn (to time the game's own work against the desktop's headless runs).
    if (!options.headless) engine.AddSystem(std::move(*renderer));
    page->canvas = &engine.AddSystem(std::move(*canvas));
    // Without storage the reports go to the console.
    if (dataDir.empty())
        page->journal->SetEcho([](const std::string& line) { std::cout << "report " << line << std::endl; });
    if (pageOptions.texts) {
        platform::ScreenText::SetWatcher([](const platform::ScreenText& text) {
            std::cout << "text " << text.GetObject().GetName() << ": " << text.GetText() << std::endl;
        });
    }

    if (!pageOptions.pointer.empty() || !pageOptions.axes.empty()) {
        platform::InputOf(engine).SetSource(std::make_unique<apps::PlannedInput>(
            std::move(pageOptions.pointer), std::move(pageOptions.axes)));
    }
    if (options.autoplay && !pageOptions.samples) {
        auto& player = platform::InputOf(engine).SetSource(std::make_unique<jelly::AutoPlayer>(
            engine,
            options.careless ? jelly::AutoPlayer::Style::Careless : jelly::AutoPlayer::Style::Sensible));
        player.SetLevelsToPlay(pageOptions.levels.value_or(
            std::max(1, jelly::SceneManagement::CountLevels(platform::AssetStore(kAssets)))));
        player.SetOutcomeListener([](const jelly::AutoPlayer::Outcome& o) {
            std::cout << "autoplay: " << o.Describe() << std::endl;
        });
        page->player = &player;
    }
    page->frameLimit = options.frames;
    const std::string scene = !options.scene.empty() ? options.scene
                              : pageOptions.samples  ? "SamplesMenu"
                                                     : "Boot";
    if (!engine.OpenScene(scene)) {
        Fatal("cannot open the scene " + scene + " (see the console)");
        return 1;
    }
    // The browser calls Frame at each of its animation frames; main returns and the page lives on.
    emscripten_set_main_loop(Frame, 0, 0);
    if (pageOptions.timer) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 16);
    return 0;
}
