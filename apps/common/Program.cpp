#include "common/Program.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "common/AssetWatcher.h"
#include "common/Plan.h"
#include "common/PlannedInput.h"
#include "common/ScriptedPresses.h"
#include "platform/EngineServices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerAudioOutput.h"
#include "platform/core/engine/StopRequest.h"
#include "platform/data/AssetStore.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneWriter.h"
#include "platform/data/StringTables.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/Screen.h"
#include "platform/services/Haptics.h"
#include "platform/settings/MemorySettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/DrawnTexts.h"
#include "platform/ui/Narration.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiInput.h"

namespace fs = std::filesystem;

namespace apps {
namespace {

// Set at the start when the standard output or error is a terminal, which colour tags may have left
// in a colour: a stop at once puts it back first.
volatile std::sig_atomic_t outIsTerminal = 0;
volatile std::sig_atomic_t errIsTerminal = 0;
// The line said when a second signal ends the program at once, made before any signal can come.
char stoppedAtOnce[128] = {};
size_t stoppedAtOnceLength = 0;

// The first signal only records the request, and the program goes on to its orderly end. A second
// one finds the request already made and leaves from inside the handler, so that branch keeps to
// `write` and `_exit`, which POSIX allows there; streams or allocation could deadlock on a lock
// the interrupted code holds. `_exit` runs no destructors, so nothing still in memory is saved.
extern "C" void OnStopSignal(int signal) {
    if (!platform::IsStopRequested()) {
        platform::RequestStop(signal);
        return;
    }
    // `sizeof` counts the closing zero byte too: the array has 5 bytes and 4 are written.
    static const char reset[] = "\033[0m";
    if (outIsTerminal) (void)!::write(STDOUT_FILENO, reset, sizeof reset - 1);
    if (errIsTerminal) (void)!::write(STDERR_FILENO, reset, sizeof reset - 1);
    (void)!::write(STDERR_FILENO, stoppedAtOnce, stoppedAtOnceLength);
    ::_exit(128 + signal);
}

}  // namespace

void InstallSignalHandlers(const std::string& program) {
    // The copy below checks no bounds, so the name is cut to 64 characters: 1 + 64 + 37 = 102
    // bytes at the longest, within the 128 of `stoppedAtOnce`. A longer message needs this sum
    // done again.
    const std::string line = "\n" + program.substr(0, 64) + ": stopped at once by a second signal\n";
    std::memcpy(stoppedAtOnce, line.data(), line.size());
    stoppedAtOnceLength = line.size();
    // Asked here and remembered, because `isatty` is not among the functions POSIX allows in a
    // signal handler.
    outIsTerminal = ::isatty(STDOUT_FILENO) ? 1 : 0;
    errIsTerminal = ::isatty(STDERR_FILENO) ? 1 : 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // One handler at a time: the second of two signals arriving together sees the first one's request.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // System calls that can be restarted go on after the handler returns, so a first Ctrl+C does
    // not make a read or write under way fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file size limit makes a write past it fail (EFBIG), which the saving code reports like a full
    // disk, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

// The order of the two checks decides the status: a signal overrides kNotSavedStatus, but the line
// about unsaved progress is still printed. With unsaved changes and Ctrl+C, both lines appear and
// the result is 128 + 2 = 130, not 4. A null `settings` means there is no file to ask about.
int Finish(const std::string& program, int status, const platform::FileSettings* settings) {
    if (settings != nullptr && settings->HasUnsavedChanges()) {
        std::cerr << program << ": progress was not saved to " << settings->FilePath().string() << ": "
                  << settings->LastSaveError() << "\n";
        status = kNotSavedStatus;
    }
    if (const int signal = platform::StopSignal(); signal != 0) {
        std::cerr << program << ": stopped by "
                  << (signal == SIGINT    ? "Ctrl+C (SIGINT)"
                      : signal == SIGTERM ? "SIGTERM"
                                          : "a signal")
                  << "\n";
        return 128 + signal;
    }
    return status;
}

// A folder given by the user is returned unchecked, and so is `fallback` when no candidate fits;
// the caller has to test the result itself.
fs::path FindAssets(const std::string& given, const char* argv0, const fs::path& fallback) {
    if (!given.empty()) return given;
    std::error_code ec;
    // On Linux this link leads to the running executable, whatever the current directory or the
    // way it was started. Where it cannot be read, argv[0] is taken relative to the current
    // directory.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    // The first candidate holding a Scenes folder wins, so assets beside the executable come
    // before `fallback`, and an assets folder in the current directory comes last. Passing `ec`
    // makes a missing or unreadable candidate count as a no instead of throwing.
    for (const fs::path& candidate : {exe.parent_path() / "assets", fallback, fs::path("assets")}) {
        if (fs::is_directory(candidate / "Scenes", ec)) return candidate;
    }
    return fallback;
}

// The text goes to a file beside the target, named with ".tmp" added, and is then renamed over it.
// Both are in one folder, so the rename replaces the old dump in one step, and a failed write
// leaves the old dump as it was.
bool WriteDump(const platform::Scene& scene, const fs::path& file) {
    fs::path temporary = file;
    temporary += ".tmp";
    {
        // The stream lives in its own block so that the file is closed before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << platform::ToReadableText(platform::SceneWriter::Write(scene));
        // One test covers the opening and the writing: a stream that failed to open keeps its
        // failed state up to here, and flushing brings out errors of data still in the buffer,
        // such as a full disk.
        if (!out.flush()) {
            platform::Log::Error("cannot write the scene dump to " + file.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        platform::Log::Error("cannot write the scene dump to " + file.string() + ": " + ec.message());
        // This reuses `ec`, so the reason for the failed rename has to be logged first.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// `stored` borrows from the returned object and must not be used after that object is destroyed.
// It stays null for settings in memory, which `Finish` takes as nothing to check.
std::unique_ptr<platform::StoredSettings> OpenSettings(const fs::path& dataDir,
                                                       const platform::FileSettings*& stored) {
    stored = nullptr;
    if (dataDir.empty()) return std::make_unique<platform::MemorySettings>();
    auto file = platform::FileSettings::Open(dataDir);
    // Taken before ownership passes to the caller; moving the unique_ptr does not move the object,
    // so the address stays good.
    stored = file.get();
    return file;
}

void AddEngineServices(platform::Engine& engine, const std::string& program, bool sound) {
    platform::ServiceChoices choices;
    choices.input = std::make_unique<platform::DeviceInput>();
    if (sound) {
        if (auto mixer = platform::MixerAudioOutput::Open())
            choices.audio = std::move(*mixer);
        else
            platform::Log::Warning(program + ": no sound: " + mixer.error());
    }
    platform::AddEngineServices(engine, std::move(choices));
    // The string tables beside the scenes, when the asset folder has them.
    if (auto* store = dynamic_cast<platform::AssetStore*>(&engine.GetAssets())) {
        const std::filesystem::path strings = store->GetRoot() / "Strings";
        std::error_code ec;
        if (std::filesystem::is_directory(strings, ec)) {
            auto& tables = engine.AddSystem(std::make_unique<platform::StringTables>(strings));
            tables.Choose(engine.GetSettings());
        }
    }
}

// The result holds both parts or neither. They are moved into `display` only once the renderer is
// made; if that fails, the opened window is destroyed with `opened` and the program goes on as if
// headless.
Display OpenDisplay(const std::string& program, bool headless, const platform::WindowOptions& options) {
    Display display;
    if (!headless) {
        if (auto opened = platform::Window::Open(options)) {
            if (auto made = platform::GlRenderer::Create()) {
                display.window = std::move(*opened);
                display.renderer = std::move(*made);
            } else {
                std::cerr << program << ": cannot draw in the window: " << made.error() << "\n";
            }
        } else {
            std::cerr << program << ": no window (" << opened.error() << "); the game runs headless\n";
        }
    }
    // Without a window the program lays itself out for a screen of the size asked for (the window
    // reports its own).
    if (display.window == nullptr) platform::Screen::SetSize(options.width, options.height);
    return display;
}

platform::GlRenderer* AddDisplay(platform::Engine& engine, Display display) {
    platform::GlRenderer* drawing = display.renderer.get();
    // The window shows a picture only when one was drawn, so a still screen is not drawn again.
    if (display.renderer && display.window) display.renderer->SetSkipsStillFrames(true);
    if (display.renderer) engine.AddSystem(std::move(display.renderer));
    if (display.window) engine.AddSystem(std::move(display.window));
    return drawing;
}

int WriteScreenshot(const std::string& program, platform::Engine& engine, platform::GlRenderer* renderer,
                    const std::string& file) {
    if (file.empty() || renderer == nullptr) return 0;
    // The last frame's picture again: the shown one may be gone after the swap.
    renderer->DrawFrame(engine);
    auto written = renderer->WriteScreenshot(file);
    if (!written) {
        std::cerr << program << ": " << written.error() << "\n";
        return 1;
    }
    return 0;
}

int WriteScreenshot(const std::string& program, platform::Engine& engine, platform::GlRenderer* renderer,
                    const RunOptions& options) {
    if (const int status = WriteScreenshot(program, engine, renderer, options.screenshot); status != 0)
        return status;
    if (options.labels.empty() || options.screenshot.empty() || renderer == nullptr) return 0;
    const platform::Vec2 screen = platform::Screen::Size();
    nlohmann::json labels = nlohmann::json::array();
    for (const platform::DrawnText& drawn : platform::DrawnTextsOf(engine.GetScene(), screen)) {
        nlohmann::json glyphs = nlohmann::json::array();
        // The picture's rows run from the top.
        for (const platform::ScreenRect& g : drawn.glyphs)
            glyphs.push_back({g.min.x, screen.y - g.max.y, g.max.x, screen.y - g.min.y});
        labels.push_back({{"name", drawn.name},
                          {"text", drawn.text},
                          {"world", drawn.inWorld},
                          {"color", {drawn.color.r, drawn.color.g, drawn.color.b, drawn.color.a}},
                          {"glyphs", glyphs}});
    }
    std::ofstream out(options.labels);
    out << labels.dump(1) << "\n";
    if (!out) {
        std::cerr << program << ": cannot write the labels to " << options.labels << "\n";
        return 1;
    }
    return 0;
}

namespace {

/// Runs like `Engine::Run`, and about four times a second looks at the asset folder: after a change the
/// loaded assets are forgotten, the string tables read again and the running scene opened again, from
/// its files as they are now. Stored settings stay as they are, so the scene resumes from the stored
/// progress; a scene that no longer loads leaves the running one in place, with the error printed.
void RunWatching(const std::string& program, platform::Engine& engine, const RunOptions& options) {
    auto* store = dynamic_cast<platform::AssetStore*>(&engine.GetAssets());
    if (store == nullptr) {
        platform::Log::Warning(program + ": --watch needs an asset folder; the scene runs unwatched");
        engine.Run(options.frames.value_or(-1));
        return;
    }
    AssetWatcher watcher(store->GetRoot());
    auto nextLook = std::chrono::steady_clock::now();
    const int64_t frames = options.frames.value_or(-1);
    for (int64_t i = 0; (frames < 0 || i < frames) && !engine.IsQuitRequested(); ++i) {
        engine.RunFrame();
        if (std::chrono::steady_clock::now() < nextLook) continue;
        nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        std::string which;
        if (!watcher.Changed(&which)) continue;
        const std::string scene = engine.GetScene().GetName();
        std::cout << program << ": " << which << " changed: opening " << scene << " again" << std::endl;
        store->Clear();
        if (auto* tables = engine.GetSystem<platform::StringTables>()) {
            const std::string language = tables->Language();
            tables->Reload();
            if (!tables->Use(language)) tables->Choose(engine.GetSettings());
        }
        if (!engine.OpenScene(scene)) {
            std::cout << program << ": " << scene << " does not load as it is now; the running scene stays"
                      << std::endl;
        }
    }
}

}  // namespace

int RunScene(const std::string& program, platform::Engine& engine, const RunOptions& options,
             const std::string& scene, platform::GlRenderer* renderer, const platform::FileSettings* stored) {
    // The plan plays the pointer before the presses wrap it.
    std::vector<Plan::Step> steps;
    PlannedInput* planned = nullptr;
    if (!options.plan.empty()) {
        auto read = Plan::Read(options.plan);
        if (!read) {
            std::cerr << program << ": " << read.error() << "\n";
            return Finish(program, 2, stored);
        }
        steps = std::move(*read);
        if (Plan::PlaysInput(steps)) {
            platform::Input& input = platform::InputOf(engine);
            planned = dynamic_cast<PlannedInput*>(input.GetSource());
            if (planned == nullptr) planned = &input.SetSource(std::make_unique<PlannedInput>());
        }
    }
    auto& presses = engine.AddSystem(std::make_unique<ScriptedPresses>(engine, options.presses));
    Plan* plan = options.plan.empty()
                     ? nullptr
                     : &engine.AddSystem(std::make_unique<Plan>(engine, std::move(steps), options.plan,
                                                                program, planned, presses));
    if (renderer == nullptr) {
        // Headless, the screen shows in the terminal: every text as it is written.
        platform::ScreenText::SetWatcher([](const platform::ScreenText& text) {
            std::cout << "text " << text.GetObject().GetName() << ": " << text.GetText() << std::endl;
        });
    }
    // On the wall clock, hold the loop to a steady rate instead of spinning.
    if (!options.fixedDt) engine.GetTime().SetFrameRateCap(60);
    auto* tables = engine.GetSystem<platform::StringTables>();
    if (!options.language.empty() && (tables == nullptr || !tables->Use(options.language))) {
        platform::Log::Warning(program + ": no string table for the language \"" + options.language +
                               "\": the texts stay in " +
                               (tables != nullptr ? tables->Language() : "scene data"));
    }
    if (options.narrate) {
        platform::SetNarrator([](const std::string& text) { std::cout << "narrate: " << text << std::endl; });
    }

    if (!engine.OpenScene(scene)) return Finish(program, 1, stored);
    if (options.watch) {
        RunWatching(program, engine, options);
    } else {
        engine.Run(options.frames.value_or(-1));
    }
    platform::SetNarrator(nullptr);
    platform::ScreenText::SetWatcher(nullptr);
    if (plan != nullptr) plan->Finish();
    const int planStatus = plan != nullptr && plan->Failed() ? kPlanFailedStatus : 0;
    for (const std::string& name : presses.Pending()) {
        platform::Log::Warning(
            program + ": the button \"" + name +
            "\" was never pressed: no switched-on, interactable button of that name was drawn");
    }

    if (!options.dump.empty() && !WriteDump(engine.GetScene(), options.dump))
        return Finish(program, 1, stored);
    const int status = WriteScreenshot(program, engine, renderer, options);
    return Finish(program, status != 0 ? status : planStatus, stored);
}

}  // namespace apps
