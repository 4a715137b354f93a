/*
 * Turns a ProgramSpec and a command line into a finished run. Checks come first, and each failed
 * one returns its own status before the engine exists. Settings and display are then opened, and
 * both are moved into the engine, which owns them for the run. Plain pointers to the stored
 * settings and the renderer are kept aside, because RunScene still needs them after the moves.
 */
#include "common/RunProgram.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <system_error>

#include "common/PlannedInput.h"
#include "common/Program.h"
#include "platform/core/engine/Engine.h"
#include "platform/data/AssetStore.h"
#include "platform/input/Input.h"
#include "platform/settings/DataDirectory.h"

namespace fs = std::filesystem;

namespace apps {

int RunProgram(const ProgramSpec& spec, int argc, char** argv) {
    const std::string& program = spec.name;
    RunOptions options;
    PlanOptions planOptions;
    CLI::App app{spec.about, program};
    AddRunOptions(app, options,
                  {.frames = "Stop after N frames",
                   .scene = "Open this scene instead of " + spec.firstScene +
                            (spec.scenes.empty() ? "" : " (" + spec.scenes + ")"),
                   .dataDir = "Keep the stored settings here (default: $XDG_DATA_HOME/" +
                              (spec.dataFolder.empty() ? program : spec.dataFolder) +
                              "); exit status 4 when progress could not be saved there"});
    AddPlanOptions(app, planOptions);
    // The program's options have to be on `app` before the parse below; their values are then
    // ready when registerComponents and addServices run.
    if (spec.addOptions) spec.addOptions(app);
    AddScreenshotOption(app, options);
    AddSizeOption(app, options);
    app.footer(
        "Exit status: 0 when the run ends as asked, 1 when a scene cannot be opened, 2 for a bad command\n"
        "line, 4 when progress could not be saved, and 128 + the signal (130 for Ctrl+C, 143 for SIGTERM)\n"
        "when a signal stops the program.");
    // Tests whether there is a code, not its value: --help yields 0 and must still stop here.
    if (auto exitCode = ParseCommandLine(app, argc, argv, program)) return *exitCode;
    // A null plan alone is no error, so this flag tells a faulty plan from none.
    bool badPlan = false;
    std::unique_ptr<PlannedInput> plan = MakePlan(program, planOptions, badPlan);
    if (badPlan) return 2;

    const fs::path assets = FindAssets(options.assets, argv[0], spec.assets);
    // With an error code, is_directory returns false for a missing or unreadable path instead of
    // throwing.
    std::error_code ec;
    if (!fs::is_directory(assets / "Scenes", ec)) {
        std::cerr << program << ": " << assets.string()
                  << " is not an asset folder (it has no Scenes folder)\n";
        return 1;
    }
    const fs::path dataDir =
        !options.dataDir.empty()
            ? fs::path(options.dataDir)
            : platform::DefaultDataDirectory(spec.dataFolder.empty() ? program : spec.dataFolder);
    if (spec.registerComponents) spec.registerComponents();
    InstallSignalHandlers(program);

    const platform::FileSettings* stored = nullptr;
    std::unique_ptr<platform::StoredSettings> settings = OpenSettings(dataDir, stored);
    Display display = OpenDisplay(program, options.headless,
                                  {.width = options.width,
                                   .height = options.height,
                                   .title = spec.title.empty() ? program : spec.title});
    if (!options.screenshot.empty() && display.renderer == nullptr) {
        std::cerr << program << ": --screenshot needs the window, and there is none\n";
        return 1;
    }

    platform::EngineOptions engineOptions;
    engineOptions.assets = std::make_unique<platform::AssetStore>(assets);
    engineOptions.settings = std::move(settings);
    // Without --fixed-dt the clock stays unset and the engine's own default applies.
    if (options.fixedDt) engineOptions.clock = std::make_unique<platform::FixedClock>(*options.fixedDt);
    if (options.seed) engineOptions.seed = *options.seed;
    platform::Engine engine(std::move(engineOptions));
    // Reads `display.window` while `display` is still whole; it is moved from below.
    AddEngineServices(engine, program, display.window != nullptr);
    // Needs the input service added just above. It also comes before the program's services, so
    // one that wraps the current source, as ScriptedPresses does, wraps the plan instead of being
    // replaced by it.
    if (plan) platform::InputOf(engine).SetSource(std::move(plan));
    if (spec.addServices) spec.addServices(engine);
    platform::GlRenderer* drawing = AddDisplay(engine, std::move(display));
    return RunScene(program, engine, options, options.scene.empty() ? spec.firstScene : options.scene,
                    drawing, stored);
}

}  // namespace apps
