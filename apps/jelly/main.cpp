// The game's executable: opens the boot scene and runs the frame loop.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>

#include "Options.h"
#include "common/Program.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/services/LocalServices.h"
#include "platform/settings/DataDirectory.h"
#include "platform/settings/FileSettings.h"
#include "platform/settings/MemorySettings.h"
#include "platform/ui/ScreenText.h"
#include "puzzle/Jelly.h"
#include "puzzle/LevelGenerator.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/LevelWorkshop.h"
#include "puzzle/Pipe.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "shell/CardEntrance.h"
#include "shell/PlaySession.h"
#include "shell/managers/SceneManagement.h"
#include "tutorial/TutorialComponents.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "jelly";

/// Adds the services the game talks to: the engine's own (input first, the worlds, the tweens, sound
/// and haptics), then the outside services, whose reports go to `journal`.
void AddServices(platform::Engine& engine, platform::EventJournal& journal, bool sound = false) {
    apps::AddEngineServices(engine, kProgram, sound);
    engine.AddSystem(std::make_unique<platform::LocalProgressionAnalytics>(journal));
    engine.AddSystem(std::make_unique<platform::LocalPublisherAnalytics>(journal));
    engine.AddSystem(std::make_unique<platform::LocalSocialService>(journal));
    engine.AddSystem(std::make_unique<jelly::PlaySession>());
    engine.AddSystem(std::make_unique<jelly::LevelWorkshop>());
}

/// A level attempt that has not ended after this much game time counts as stuck.
constexpr double kStuckAfterSeconds = 240;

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

/// Whether a scene object named `name` is shown: switched on, and not on a card that is still coming in
/// (a card's pictures and texts fade in as it grows, so a picture of its first frame shows little of it).
bool Shown(platform::Engine& engine, const std::string& name) {
    bool shown = false;
    engine.GetScene().ForEachObject([&](const platform::SceneObject& object) {
        if (shown || object.GetName() != name || !object.IsActiveInHierarchy()) return;
        const jelly::CardEntrance* card = object.FindInAncestors<jelly::CardEntrance>();
        shown = card == nullptr || !card->IsEntering();
    });
    return shown;
}

/// Lets the automatic player play from the boot scene (or `scene`) until it has played `levels` levels,
/// lost one, or got stuck; or, when `until` names a scene object, until that object is shown. Returns
/// the exit status: 0 all won or cut short before an outcome, 1 one lost, a scene could not start or the
/// run ended before `until` showed, 3 stuck.
int RunAutoplay(platform::Engine& engine, const std::string& scene, int levels, bool careless,
                std::optional<int64_t> frameLimit, const std::string& prefix, bool summary,
                const std::string& until = {}) {
    auto& player = platform::InputOf(engine).SetSource(std::make_unique<jelly::AutoPlayer>(
        engine, careless ? jelly::AutoPlayer::Style::Careless : jelly::AutoPlayer::Style::Sensible));
    player.SetLevelsToPlay(levels);
    player.SetOutcomeListener(
        [&](const jelly::AutoPlayer::Outcome& o) { std::cout << prefix << o.Describe() << std::endl; });
    if (!engine.OpenScene(scene)) return 1;
    int64_t frames = 0;
    bool limited = false;
    bool reached = false;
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
        // A scene that cannot start (a broken asset of its) ends the run now: the player would only
        // wait in the scene before it until it counted as stuck.
        if (!engine.GetRefusedScene().empty()) {
            std::cout << prefix << "the scene " << engine.GetRefusedScene()
                      << " cannot start (its error is above); the run ends" << std::endl;
            return 1;
        }
        if (!until.empty() && Shown(engine, until)) {
            reached = true;
            break;
        }
    }
    const auto& outcomes = player.GetOutcomes();
    if (reached) {
        std::cout << prefix << until << " shown after " << frames << (frames == 1 ? " frame" : " frames")
                  << std::endl;
        return 0;
    }
    if (summary) std::cout << prefix << Summary(player, frames, engine.IsQuitRequested()) << std::endl;
    if (!outcomes.empty() && !outcomes.back().won) return 1;
    if (!until.empty() && !engine.IsQuitRequested()) {
        std::cout << prefix << "the run ended before " << until << " showed" << std::endl;
        return 1;
    }
    // Stopped by --frames or by a quit request before an outcome: nothing was lost.
    return player.IsDone() || limited || engine.IsQuitRequested() ? 0 : 3;
}

/// Whether the level template's jellies fill its pipes exactly: three jellies of each pipe's colour per
/// pipe, and no jelly of a colour no pipe takes. Prints what it found.
bool CheckColours(const platform::SceneObject& root, const std::string& prefix) {
    std::map<jelly::JellyColor, int> need, have;
    auto pipes = root.FindAllInDescendants<jelly::Pipe>(false);
    auto jellies = root.FindAllInDescendants<jelly::Jelly>(false);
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

/// The last template of the game scene's `SceneManagement` when the scene makes the levels after it;
/// none when it repeats the templates (or the scene cannot be read).
std::optional<int> GeneratesAfter(const platform::AssetStore& assets) {
    auto scene = assets.ReadJson("Scenes/Game");
    if (!scene) return std::nullopt;
    for (const auto& object : scene->value("objects", nlohmann::json::array())) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "SceneManagement" &&
                component.value("GenerateAfterLastTemplate", false))
                return component.value("MaxLevel", 5);
        }
    }
    return std::nullopt;
}

/// Searches every order of drops of the level template for a win: prints the fewest drops and waiting-slot
/// uses it needs and what the greedy player makes of it; false when no order wins (or none was found).
bool CheckWinnable(const platform::SceneObject& root, int waitingSlots, const std::string& prefix,
                   bool firstWin = false) {
    const jelly::LevelModel model = jelly::LevelModel::FromTemplate(root, waitingSlots);
    const jelly::LevelPlan best = firstWin ? jelly::FindWin(model) : jelly::Solve(model);
    const jelly::LevelPlan greedy = jelly::PlayGreedy(model);
    std::cout << prefix << "search: ";
    if (best.Won()) {
        std::cout << "winnable in " << best.drops << " drops with " << best.waitingUses
                  << (best.waitingUses == 1 ? " waiting-slot use" : " waiting-slot uses")
                  << (firstWin ? " (the first win found)" : " at the fewest");
    } else {
        std::cout << jelly::VerdictName(best.verdict);
    }
    std::cout << " (" << best.states << " fields searched); the greedy player "
              << (greedy.Won() ? "wins" : "loses") << std::endl;
    return best.Won();
}

}  // namespace

int main(int argc, char** argv) {
    jelly::Options options;
    if (auto exitCode = jelly::ParseOptions(argc, argv, options)) return *exitCode;
    bool badPlan = false;
    std::unique_ptr<apps::PlannedInput> plan = apps::MakePlan(kProgram, options.plan, badPlan);
    if (badPlan) return 2;

    fs::path assets = apps::FindAssets(options.assets, argv[0], JELLY_DEFAULT_ASSETS);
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
    apps::InstallSignalHandlers(kProgram);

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
        // The level templates, or with --counters the levels made for those counters.
        const bool made = options.counters.has_value();
        const int first = made ? options.counters->first : 1;
        const int last = made ? options.counters->second : std::numeric_limits<int>::max();
        for (int number = first; number <= last; ++number) {
            platform::AssetStore store(assets);
            std::string prefix = "check Level" + std::to_string(number) + ": ";
            const int waitingSlots = WaitingSlots(store);
            std::unique_ptr<platform::Scene> madeLevel;
            const platform::SceneObject* root = nullptr;
            if (made) {
                prefix = "check counter " + std::to_string(number) + ": ";
                const std::optional<int> lastTemplate = GeneratesAfter(store);
                if (!lastTemplate || number <= *lastTemplate) {
                    std::cout << prefix << "the game scene plays a level template for this counter, not a "
                              << "level made for it" << std::endl;
                    ++failures;
                    continue;
                }
                jelly::GeneratorOptions generatorOptions;
                generatorOptions.waitingSlots = waitingSlots;
                const jelly::GeneratedLevel level = jelly::GenerateLevel(number, generatorOptions);
                if (!level.Made()) {
                    std::cout << prefix << "no seed gave a level the search proves winnable" << std::endl;
                    ++failures;
                    continue;
                }
                std::cout << prefix << "made from seed " << level.attempt << " (" << level.statesSearched
                          << " fields searched)" << std::endl;
                auto built = platform::SceneLoader::FromJson(jelly::LevelDocument(level), prefix, &store);
                if (!built || (*built)->GetRoots().empty()) {
                    std::cout << prefix << built.error() << std::endl;
                    ++failures;
                    continue;
                }
                madeLevel = std::move(*built);
                root = &madeLevel->GetRoots().front()->GetObject();
            } else {
                if (!store.Resolve(jelly::SceneManagement::LevelPath(number))) break;
                auto loaded = store.LoadTemplate(jelly::SceneManagement::LevelPath(number));
                if (!loaded) {
                    std::cout << prefix << loaded.error() << std::endl;
                    ++failures;
                    continue;
                }
                root = *loaded;
            }
            bool ok = CheckColours(*root, prefix);
            // The search proves a made level by its first win: a field of 60 jellies is beyond the full
            // search's budget.
            ok = CheckWinnable(*root, waitingSlots, prefix, made) && ok;
            auto settings = std::make_unique<platform::MemorySettings>();
            settings->SetInt(jelly::SceneManagement::kCounterKey, number);
            platform::Engine engine(makeOptions(std::move(settings)));
            AddServices(engine, journal);
            ok = RunAutoplay(engine, jelly::SceneManagement::kGameScene, 1, false, options.frames, prefix,
                             false) == 0 &&
                 ok;
            failures += ok ? 0 : 1;
            if (engine.IsQuitRequested()) return apps::Finish(kProgram, 130, nullptr);
        }
        std::cout << (failures == 0 ? "check: every level is sound"
                                    : "check: " + std::to_string(failures) + " levels are broken or lost")
                  << std::endl;
        return failures == 0 ? 0 : 1;
    }

    // Asked at the end whether everything was saved.
    const platform::FileSettings* stored = nullptr;
    std::unique_ptr<platform::StoredSettings> settings = apps::OpenSettings(dataDir, stored);
    // A window when asked for one (not --headless) and a display is there; else the game runs headless.
    apps::Display display =
        apps::OpenDisplay(kProgram, options.headless, {.width = options.width, .height = options.height});
    if (!options.screenshot.empty() && display.renderer == nullptr) {
        std::cerr << "jelly: --screenshot needs the window, and there is none\n";
        return 1;
    }

    const bool shown = display.window != nullptr;
    platform::Engine engine(makeOptions(std::move(settings), shown));
    AddServices(engine, journal, shown);
    if (plan) platform::InputOf(engine).SetSource(std::move(plan));
    const std::string scene = options.scene.empty() ? "Boot" : options.scene;
    // Drawing, then the window showing the picture: the window goes last (and is destroyed last).
    platform::GlRenderer* drawing = apps::AddDisplay(engine, std::move(display));

    if (options.autoplay) {
        // Every level once, in order.
        const int levels = std::max(1, jelly::SceneManagement::CountLevels(platform::AssetStore(assets)));
        int status = RunAutoplay(engine, scene, levels, options.careless, options.frames, "autoplay: ", true,
                                 options.until);
        int shot = apps::WriteScreenshot(kProgram, engine, drawing, options);
        return apps::Finish(kProgram, status != 0 ? status : shot, stored);
    }

    // Headless, the reports show in the terminal as they are made (and the screen texts as they are
    // written).
    if (drawing == nullptr) {
        journal.SetEcho([](const std::string& line) { std::cout << "report " << line << std::endl; });
    }
    return apps::RunScene(kProgram, engine, options, scene, drawing, stored);
}
