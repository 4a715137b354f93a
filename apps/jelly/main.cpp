// The game's executable: opens the boot scene and runs the frame loop.

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <system_error>

#include "Options.h"
#include "ScriptedPresses.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/StopRequest.h"
#include "platform/data/AssetStore.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneWriter.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/services/Haptics.h"
#include "platform/services/LocalServices.h"
#include "platform/settings/DataDirectory.h"
#include "platform/settings/FileSettings.h"
#include "platform/settings/MemorySettings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiInput.h"
#include "platform/window/Window.h"
#include "puzzle/Jelly.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/Pipe.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "shell/SceneManagement.h"
#include "tutorial/TutorialComponents.h"

namespace fs = std::filesystem;

namespace {

/// The exit status of a run whose progress could not be saved.
constexpr int kNotSavedStatus = 4;

// Set at the start when the standard output or error is a terminal, which colour tags may have left
// in a colour: a stop at once puts it back first.
volatile std::sig_atomic_t outIsTerminal = 0;
volatile std::sig_atomic_t errIsTerminal = 0;

/// The first Ctrl+C or termination request stops the program at the next safe point (between frames,
/// or between the objects of a load); a second one ends it at once, with 128 + the signal's number.
extern "C" void OnStopSignal(int signal) {
    if (!platform::IsStopRequested()) {
        platform::RequestStop(signal);
        return;
    }
    static const char reset[] = "\033[0m";
    static const char message[] = "\njelly: stopped at once by a second signal\n";
    if (outIsTerminal) (void)!::write(STDOUT_FILENO, reset, sizeof reset - 1);
    if (errIsTerminal) (void)!::write(STDERR_FILENO, reset, sizeof reset - 1);
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(128 + signal);
}

void InstallSignalHandlers() {
    outIsTerminal = ::isatty(STDOUT_FILENO) ? 1 : 0;
    errIsTerminal = ::isatty(STDERR_FILENO) ? 1 : 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // One handler at a time: the second of two signals arriving together sees the first one's request.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file size limit makes a write past it fail (EFBIG), which the saving code reports like a full
    // disk, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

/// How a run ends: a stop asked for by a signal gives 128 + its number and a line saying so; progress
/// that could not be saved is said at the end and gives kNotSavedStatus unless a signal stopped the run.
int Finish(int status, const platform::FileSettings* settings) {
    if (settings != nullptr && settings->HasUnsavedChanges()) {
        std::cerr << "jelly: progress was not saved to " << settings->FilePath().string() << ": "
                  << settings->LastSaveError() << "\n";
        status = kNotSavedStatus;
    }
    if (const int signal = platform::StopSignal(); signal != 0) {
        std::cerr << "jelly: stopped by "
                  << (signal == SIGINT    ? "Ctrl+C (SIGINT)"
                      : signal == SIGTERM ? "SIGTERM"
                                          : "a signal")
                  << "\n";
        return 128 + signal;
    }
    return status;
}

/// The asset folder: the one given, else the one beside the executable, else the source tree's.
fs::path FindAssets(const std::string& given, const char* argv0) {
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    for (fs::path candidate :
         {exe.parent_path() / "assets", fs::path(JELLY_DEFAULT_ASSETS), fs::path("assets")}) {
        if (fs::is_directory(candidate / "Scenes", ec)) return candidate;
    }
    return JELLY_DEFAULT_ASSETS;
}

bool WriteDump(const platform::Scene& scene, const fs::path& file) {
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << platform::ToReadableText(platform::SceneWriter::Write(scene));
        if (!out.flush()) {
            platform::Log::Error("cannot write the scene dump to " + file.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        platform::Log::Error("cannot write the scene dump to " + file.string() + ": " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

/// Adds the services the game talks to: input first (it is read at the start of the frame), then the
/// worlds, which step in that order, the tweens, sound, haptics and the outside services, whose reports
/// go to `journal`.
void AddServices(platform::Engine& engine, platform::EventJournal& journal, bool sound = false) {
    // The interface hears the pointer before the colliders do.
    engine.AddSystem(std::make_unique<platform::UiInput>());
    engine.AddSystem(std::make_unique<platform::Input>(std::make_unique<platform::DeviceInput>()));
    engine.AddSystem(std::make_unique<platform::PhysicsWorld3D>());
    engine.AddSystem(std::make_unique<platform::PhysicsWorld2D>());
    engine.AddSystem(std::make_unique<platform::Tweens>());
    bool mixed = false;
    if (sound) {
        if (auto mixer = platform::MixerAudioOutput::Open()) {
            engine.AddSystem(std::move(*mixer));
            mixed = true;
        } else {
            platform::Log::Warning("jelly: no sound: " + mixer.error());
        }
    }
    if (!mixed) engine.AddSystem(std::make_unique<platform::SilentAudioOutput>());
    engine.AddSystem(std::make_unique<platform::Haptics>());
    engine.AddSystem(std::make_unique<platform::LocalProgressionAnalytics>(journal));
    engine.AddSystem(std::make_unique<platform::LocalPublisherAnalytics>(journal));
    engine.AddSystem(std::make_unique<platform::LocalSocialService>(journal));
}

/// A level attempt that has not ended after this much game time counts as stuck.
constexpr double kStuckAfterSeconds = 240;

std::string Describe(const jelly::AutoPlayer::Outcome& o) {
    std::ostringstream out;
    out << "level " << o.level << ": " << (o.won ? "won" : "lost") << " in " << o.frames << " frames ("
        << std::fixed << std::setprecision(2) << o.seconds << " s of game time, " << o.drops << " drops)";
    return out.str();
}

/// The last line of an automatic run: the levels won, or where the run was cut short (by --frames or a
/// request to quit) when the player had not finished.
std::string Summary(const jelly::AutoPlayer& player, int64_t frames, bool quitRequested) {
    const auto& outcomes = player.GetOutcomes();
    const int won = int(std::count_if(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.won; }));
    const std::string tally = std::to_string(won) + " of " + std::to_string(outcomes.size()) + " levels won";
    if (player.IsDone()) return tally;
    std::ostringstream out;
    out << (quitRequested ? "asked to quit" : "stopped") << " after " << frames
        << (frames == 1 ? " frame" : " frames");
    if (player.IsInLevel()) {
        out << " in level " << jelly::SceneManagement::loadLastIndex() << ", before it ended";
        if (!outcomes.empty()) out << " (" << tally << " before it)";
    } else if (!outcomes.empty()) {
        out << ", after level " << outcomes.back().level << " and before the next one began (" << tally
            << ")";
    } else {
        out << ", before level " << jelly::SceneManagement::loadLastIndex() << " began";
    }
    return out.str();
}

/// Lets the automatic player play from the boot scene (or `scene`) until it has played `levels` levels,
/// lost one, or got stuck. Returns the exit status: 0 all won or cut short before an outcome, 1 one
/// lost, 3 stuck.
int RunAutoplay(platform::Engine& engine, const std::string& scene, int levels, bool careless,
                std::optional<int64_t> frameLimit, const std::string& prefix, bool summary) {
    auto& player = platform::InputOf(engine).SetSource(std::make_unique<jelly::AutoPlayer>(
        engine, careless ? jelly::AutoPlayer::Style::Careless : jelly::AutoPlayer::Style::Sensible));
    player.SetLevelsToPlay(levels);
    player.SetOutcomeListener(
        [&](const jelly::AutoPlayer::Outcome& o) { std::cout << prefix << Describe(o) << std::endl; });
    if (!engine.OpenScene(scene)) return 1;
    int64_t frames = 0;
    bool limited = false;
    while (!player.IsDone() && !engine.IsQuitRequested()) {
        if (frameLimit && frames >= *frameLimit) {
            limited = true;
            break;
        }
        if (player.SecondsInLevel() > kStuckAfterSeconds) {
            std::cout << prefix << "level " << jelly::SceneManagement::loadLastIndex()
                      << ": stuck, no outcome after " << kStuckAfterSeconds << " s of game time" << std::endl;
            return 3;
        }
        engine.RunFrame();
        ++frames;
    }
    const auto& outcomes = player.GetOutcomes();
    if (summary) std::cout << prefix << Summary(player, frames, engine.IsQuitRequested()) << std::endl;
    if (!outcomes.empty() && !outcomes.back().won) return 1;
    // Stopped by --frames or by a quit request before an outcome: nothing was lost.
    return player.IsDone() || limited || engine.IsQuitRequested() ? 0 : 3;
}

/// Whether the level template's jellies fill its pipes exactly: three jellies of each pipe's colour per
/// pipe, and no jelly of a colour no pipe takes. Prints what it found.
bool CheckColours(platform::AssetStore& assets, int number, const std::string& prefix) {
    const std::string path = "LevelData/Level" + std::to_string(number);
    auto root = assets.LoadTemplate(path);
    if (!root) {
        std::cout << prefix << root.error() << std::endl;
        return false;
    }
    std::map<jelly::JellyColor, int> need, have;
    auto pipes = (*root)->FindAllInDescendants<jelly::Pipe>(false);
    auto jellies = (*root)->FindAllInDescendants<jelly::Jelly>(false);
    for (const jelly::Pipe* pipe : pipes) need[pipe->JellyColor] += 3;
    for (const jelly::Jelly* j : jellies) have[j->JellyColor] += 1;
    std::string problems;
    for (int c = 0; c < jelly::kJellyColorCount; ++c) {
        auto colour = jelly::JellyColor(c);
        if (need[colour] == have[colour]) continue;
        platform::SaveContext context;
        std::string name = platform::FieldCodec<jelly::JellyColor>::Save(colour, context).get<std::string>();
        problems += " " + name + ": " + std::to_string(have[colour]) + " jellies for " +
                    std::to_string(need[colour]) + " places;";
    }
    std::cout << prefix << pipes.size() << " pipes, " << jellies.size() << " jellies: "
              << (pipes.empty()      ? "no pipe, not playable"
                  : problems.empty() ? "the colours fill the pipes exactly"
                                     : "the colours do not fit:" + problems)
              << std::endl;
    return !pipes.empty() && problems.empty();
}

/// The number of waiting slots of the game scene's `SlotManager` (5 when the scene cannot be read).
int WaitingSlots(const platform::AssetStore& assets) {
    auto scene = assets.ReadJson("Scenes/Game");
    if (!scene) return 5;
    int found = -1;
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& object) {
        if (!object.is_object()) return;
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "SlotManager" && component.contains("Slots") &&
                component["Slots"].is_array())
                found = int(component["Slots"].size());
        }
        for (const auto& child : object.value("children", nlohmann::json::array())) visit(child);
    };
    for (const auto& object : scene->value("objects", nlohmann::json::array())) visit(object);
    return found < 0 ? 5 : found;
}

/// Searches every order of drops of the level template for a win: prints the fewest drops and waiting-slot
/// uses it needs and what the greedy player makes of it; false when no order wins (or none was found).
bool CheckWinnable(platform::AssetStore& assets, int number, int waitingSlots, const std::string& prefix) {
    auto root = assets.LoadTemplate("LevelData/Level" + std::to_string(number));
    if (!root) return false;  // said by the colour check
    const jelly::LevelModel model = jelly::LevelModel::FromTemplate(**root, waitingSlots);
    const jelly::LevelPlan best = jelly::Solve(model);
    const jelly::LevelPlan greedy = jelly::PlayGreedy(model);
    std::cout << prefix << "search: ";
    if (best.Won()) {
        std::cout << "winnable in " << best.drops << " drops with " << best.waitingUses
                  << (best.waitingUses == 1 ? " waiting-slot use" : " waiting-slot uses") << " at the fewest";
    } else {
        std::cout << jelly::VerdictName(best.verdict);
    }
    std::cout << " (" << best.states << " fields searched); the greedy player "
              << (greedy.Won() ? "wins" : "loses") << std::endl;
    return best.Won();
}

/// The level templates LevelData/Level1 on that the asset folder holds without a gap.
int CountLevels(const fs::path& assets) {
    platform::AssetStore store(assets);
    int count = 0;
    while (store.Resolve("LevelData/Level" + std::to_string(count + 1))) ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    jelly::Options options;
    if (auto exitCode = jelly::ParseOptions(argc, argv, options)) return *exitCode;

    fs::path assets = FindAssets(options.assets, argv[0]);
    std::error_code ec;
    if (!fs::is_directory(assets / "Scenes", ec)) {
        std::cerr << "jelly: " << assets.string() << " is not an asset folder (it has no Scenes folder)\n";
        return 1;
    }
    // The automatic player keeps to memory unless a data directory is named: it never touches the
    // player's own progress.
    const bool automatic = options.autoplay || options.checkLevels;
    fs::path dataDir = !options.dataDir.empty() ? fs::path(options.dataDir)
                       : automatic              ? fs::path()
                                                : platform::DefaultDataDirectory();
    jelly::RegisterPuzzleComponents();
    // The tutorial system's scenes (its demonstration, the samples) open with --scene.
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
    InstallSignalHandlers();

    auto makeOptions = [&](std::unique_ptr<platform::StoredSettings> settings, bool shown = false) {
        platform::EngineOptions engineOptions;
        engineOptions.assets = std::make_unique<platform::AssetStore>(assets);
        engineOptions.settings = std::move(settings);
        // Automatic runs step a fixed 1/50 s unless told otherwise: the same run every time. In a window
        // the automatic player keeps to the wall clock as well, so a person can watch it play; headless
        // it runs as fast as it can.
        const double step = options.fixedDt.value_or(0.02);
        if (options.autoplay && shown) {
            engineOptions.clock = std::make_unique<platform::PacedClock>(step);
        } else if (options.fixedDt || automatic) {
            engineOptions.clock = std::make_unique<platform::FixedClock>(step);
        }
        if (options.seed) engineOptions.seed = *options.seed;
        return engineOptions;
    };
    // The journal outlives the services that write to it; automatic runs without a data directory keep
    // their reports to themselves.
    platform::EventJournal journal(dataDir.empty() ? fs::path() : dataDir / "events.jsonl");

    if (options.checkLevels) {
        int failures = 0;
        for (int number = 1;; ++number) {
            platform::AssetStore store(assets);
            if (!store.Resolve("LevelData/Level" + std::to_string(number))) break;
            const std::string prefix = "check Level" + std::to_string(number) + ": ";
            bool ok = CheckColours(store, number, prefix);
            ok = CheckWinnable(store, number, WaitingSlots(store), prefix) && ok;
            auto settings = std::make_unique<platform::MemorySettings>();
            settings->SetInt("SceneSaved", number);
            platform::Engine engine(makeOptions(std::move(settings)));
            AddServices(engine, journal);
            ok = RunAutoplay(engine, "Game", 1, false, options.frames, prefix, false) == 0 && ok;
            failures += ok ? 0 : 1;
            if (engine.IsQuitRequested()) return Finish(130, nullptr);
        }
        std::cout << (failures == 0 ? "check: every level is sound"
                                    : "check: " + std::to_string(failures) + " levels are broken or lost")
                  << std::endl;
        return failures == 0 ? 0 : 1;
    }

    std::unique_ptr<platform::StoredSettings> settings;
    // Asked at the end whether everything was saved.
    const platform::FileSettings* stored = nullptr;
    if (dataDir.empty()) {
        settings = std::make_unique<platform::MemorySettings>();
    } else {
        auto file = platform::FileSettings::Open(dataDir);
        stored = file.get();
        settings = std::move(file);
    }
    // A window when asked for one (not --headless) and a display is there; else the game runs headless.
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    if (!options.headless) {
        if (auto opened = platform::Window::Open({})) {
            if (auto made = platform::GlRenderer::Create()) {
                window = std::move(*opened);
                renderer = std::move(*made);
            } else {
                std::cerr << "jelly: cannot draw in the window: " << made.error() << "\n";
            }
        } else {
            std::cerr << "jelly: no window (" << opened.error() << "); the game runs headless\n";
        }
    }
    if (!options.screenshot.empty() && renderer == nullptr) {
        std::cerr << "jelly: --screenshot needs the window, and there is none\n";
        return 1;
    }

    platform::Engine engine(makeOptions(std::move(settings), window != nullptr));
    AddServices(engine, journal, window != nullptr);
    const std::string scene = options.scene.empty() ? "Boot" : options.scene;
    platform::GlRenderer* drawing = renderer.get();
    // Drawing, then the window showing the picture: the window goes last (and is destroyed last).
    if (renderer) engine.AddSystem(std::move(renderer));
    if (window) engine.AddSystem(std::move(window));
    auto screenshot = [&]() -> int {
        if (options.screenshot.empty() || drawing == nullptr) return 0;
        drawing->Render(engine);  // the last frame's picture again: the shown one may be gone after the swap
        auto written = drawing->WriteScreenshot(options.screenshot);
        if (!written) {
            std::cerr << "jelly: " << written.error() << "\n";
            return 1;
        }
        return 0;
    };

    if (options.autoplay) {
        // Every level once, in order.
        const int levels = std::max(1, CountLevels(assets));
        int status = RunAutoplay(engine, scene, levels, options.careless, options.frames, "autoplay: ", true);
        int shot = screenshot();
        return Finish(status != 0 ? status : shot, stored);
    }

    auto& presses = engine.AddSystem(std::make_unique<jelly::ScriptedPresses>(options.presses));
    if (drawing == nullptr) {
        // Headless, the screen shows in the terminal: every text as it is written, every report as it is
        // made.
        platform::ScreenText::SetWatcher([](const platform::ScreenText& text) {
            std::cout << "text " << text.GetObject().GetName() << ": " << text.GetText() << std::endl;
        });
        journal.SetEcho([](const std::string& line) { std::cout << "report " << line << std::endl; });
    }
    // On the wall clock, hold the loop to a steady rate instead of spinning.
    if (!options.fixedDt) engine.GetTime().SetFrameRateCap(60);

    if (!engine.OpenScene(scene)) return Finish(1, stored);
    engine.Run(options.frames.value_or(-1));
    platform::ScreenText::SetWatcher(nullptr);
    for (const std::string& name : presses.Pending()) {
        platform::Log::Warning("jelly: the button \"" + name +
                               "\" was never pressed: no switched-on object of that name with a button");
    }

    if (!options.dump.empty() && !WriteDump(engine.GetScene(), options.dump)) return Finish(1, stored);
    return Finish(screenshot(), stored);
}
