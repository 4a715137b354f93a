// The tutorial system's sample games: opens the samples' menu (or the sample named by --scene) and runs
// the frame loop. It stands on the engine and the tutorial system alone.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "PlannedInput.h"
#include "common/Program.h"
#include "common/RunOptions.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetStore.h"
#include "platform/input/Input.h"
#include "platform/settings/DataDirectory.h"
#include "tutorial/samples/SampleComponents.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "samples";

// Holds the steps as raw texts, one entry for each time an option is given. MakePlan parses them
// after the command line has been read.
struct Options : apps::RunOptions {
    std::vector<std::string> pointerDown, pointerMove, pointerUp, axes;
};

// An empty result means the run goes on; otherwise main returns the value at once as the exit
// status. The options are bound to the fields of `options` by reference and filled in during
// ParseCommandLine.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{
        "The tutorial system's sample games: a candy swap-and-match board and a walking player "
        "with a following camera, each with a tutorial of its own.",
        kProgram};
    apps::AddRunOptions(
        app, options,
        {.frames = "Stop after N frames",
         .scene = "Open this scene instead of the samples' menu (CandySample, PlayerSample, SamplesMenu)",
         .dataDir = "Keep the stored settings (the tutorials' progress) here (default: "
                    "$XDG_DATA_HOME/jelly-samples or ~/.local/share/jelly-samples); exit status 4 when "
                    "progress could not be saved there"});
    const char* place =
        "FRAME:X,Y (pixels from the bottom-left corner) or FRAME:world:X,Y,Z (a world point, "
        "seen through the main camera)";
    // take_all keeps every occurrence instead of treating repeats as a conflict, and
    // allow_extra_args(false) gives each occurrence exactly one value, so a vector option does not
    // swallow the arguments behind it. No delimiter is set, so the commas inside a step stay part
    // of its text.
    app.add_option("--pointer-down", options.pointerDown,
                   std::string("Put the pointer down at frame FRAME (1 is the first) at the place ") + place +
                       " (repeatable)")
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--pointer-move", options.pointerMove,
                   std::string("Move the pointer at a frame to a place, as for --pointer-down (repeatable)"))
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--pointer-up", options.pointerUp,
                   "Lift the pointer at a frame, where it is (FRAME) or after moving it to a place, as for "
                   "--pointer-down (repeatable)")
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
    // ParseAxis accepts any name that is not empty, not just the two given in this help; a step
    // for a name that is never read changes nothing.
    app.add_option("--axis", options.axes,
                   "From frame FRAME on, hold the input axis NAME (Horizontal, Vertical) at VALUE, -1 to 1: "
                   "FRAME:NAME=VALUE (repeatable)")
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
    apps::AddScreenshotOption(app, options);
    apps::AddSizeOption(app, options);
    app.footer(
        "With any --pointer-* or --axis step the plan replaces the mouse, the keys and the controller.\n"
        "\n"
        "Exit status: 0 when the run ends as asked, 1 when a scene cannot be opened, 2 for a bad command\n"
        "line, 4 when progress could not be saved, and 128 + the signal (130 for Ctrl+C, 143 for SIGTERM)\n"
        "when a signal stops the program.");
    return apps::ParseCommandLine(app, argc, argv, kProgram);
}

/// The plan of the --pointer-* and --axis options; null when there is none. Prints what is wrong with a
/// step and sets `bad`.
std::unique_ptr<samples::PlannedInput> MakePlan(const Options& options, bool& bad) {
    using Kind = samples::PlannedInput::PointerStep::Kind;
    std::vector<samples::PlannedInput::PointerStep> pointer;
    std::vector<samples::PlannedInput::AxisStep> axes;
    // A null plan has two meanings, and `bad` tells them apart: with it set, main ends with status
    // 2; without it, the run goes on with the usual input.
    bad = false;
    // A faulty step is reported and the loop goes on, so one run shows the errors of all steps and
    // not just the first.
    auto take = [&](const std::vector<std::string>& texts, Kind kind, const char* option) {
        for (const std::string& text : texts) {
            auto step = samples::PlannedInput::ParsePointer(kind, text);
            if (!step) {
                std::cerr << kProgram << ": " << option << " " << step.error() << "\n";
                bad = true;
            } else {
                pointer.push_back(*step);
            }
        }
    };
    // The order of these calls matters for steps of one frame, since PlannedInput sorts stably by
    // frame and applies equal frames in list order. Down, move and up at frame 5 therefore run in
    // that order, wherever they stood on the command line, and leave the pointer up.
    take(options.pointerDown, Kind::Down, "--pointer-down");
    take(options.pointerMove, Kind::Move, "--pointer-move");
    take(options.pointerUp, Kind::Up, "--pointer-up");
    for (const std::string& text : options.axes) {
        auto step = samples::PlannedInput::ParseAxis(text);
        if (!step) {
            std::cerr << kProgram << ": --axis " << step.error() << "\n";
            bad = true;
        } else {
            axes.push_back(*step);
        }
    }
    // One axis step is enough to make a plan, and it then replaces the pointer as well: with no
    // pointer steps, the pointer keeps its initial state for the whole run.
    if (bad || (pointer.empty() && axes.empty())) return nullptr;
    return std::make_unique<samples::PlannedInput>(std::move(pointer), std::move(axes));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto exitCode = ParseOptions(argc, argv, options)) return *exitCode;
    bool badPlan = false;
    std::unique_ptr<samples::PlannedInput> plan = MakePlan(options, badPlan);
    // Ends before any settings or display are opened; MakePlan has already printed the reasons.
    if (badPlan) return 2;

    const fs::path assets = apps::FindAssets(options.assets, argv[0], SAMPLES_DEFAULT_ASSETS);
    std::error_code ec;
    // The overload with an error code gives false for a path that is missing or cannot be
    // examined, where the other one could throw, so both cases end in the message below.
    if (!fs::is_directory(assets / "Scenes", ec)) {
        std::cerr << kProgram << ": " << assets.string()
                  << " is not an asset folder (it has no Scenes folder)\n";
        return 1;
    }
    const fs::path dataDir = !options.dataDir.empty() ? fs::path(options.dataDir)
                                                      : platform::DefaultDataDirectory("jelly-samples");
    QUORVANT::TUTORIAL_SYSTEM::Samples::RegisterSampleComponents();
    apps::InstallSignalHandlers(kProgram);

    // A plain pointer that owns nothing, kept for RunScene at the end. The settings object itself
    // moves into the engine's options below, so this one must not be used once the engine is gone.
    const platform::FileSettings* stored = nullptr;
    std::unique_ptr<platform::StoredSettings> settings = apps::OpenSettings(dataDir, stored);
    apps::Display display =
        apps::OpenDisplay(kProgram, options.headless,
                          {.width = options.width, .height = options.height, .title = "Tutorial samples"});
    // Has to wait for OpenDisplay, as only its result tells whether there is a renderer to take
    // the picture from.
    if (!options.screenshot.empty() && display.renderer == nullptr) {
        std::cerr << kProgram << ": --screenshot needs the window, and there is none\n";
        return 1;
    }

    platform::EngineOptions engineOptions;
    engineOptions.assets = std::make_unique<platform::AssetStore>(assets);
    engineOptions.settings = std::move(settings);
    // The clock and the seed are set only when asked for; otherwise the defaults of EngineOptions
    // stand. With a fixed clock the planned frames also fall at the same game times in every run.
    if (options.fixedDt) engineOptions.clock = std::make_unique<platform::FixedClock>(*options.fixedDt);
    if (options.seed) engineOptions.seed = *options.seed;
    platform::Engine engine(std::move(engineOptions));
    // Reads display.window, so it must come before `display` is moved from in AddDisplay.
    apps::AddEngineServices(engine, kProgram, display.window != nullptr);
    // The engine's input takes over the plan, and `plan` is null from here on. Without a plan the
    // input source already in place stays.
    if (plan) platform::InputOf(engine).SetSource(std::move(plan));
    platform::GlRenderer* drawing = apps::AddDisplay(engine, std::move(display));
    // `engine` is a local of main, so it outlives this call, which works with it and with the
    // plain pointers `drawing` and `stored`. The result becomes the exit status.
    return apps::RunScene(kProgram, engine, options, options.scene.empty() ? "SamplesMenu" : options.scene,
                          drawing, stored);
}
