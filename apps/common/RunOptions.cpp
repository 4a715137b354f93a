/*
 * Binds command-line options to the fields of a RunOptions, then parses. The three adding
 * functions only register options on the CLI11 app; values are checked and stored when
 * ParseCommandLine runs, so they must be called before it. The app keeps references to the
 * RunOptions, which therefore has to outlive the parse. An option left out keeps the default its
 * field already has.
 */
#include "common/RunOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace apps {

void AddRunOptions(CLI::App& app, RunOptions& options, const RunOptionTexts& texts) {
    // Applies only to options added after it, so it has to come first for the help to show their
    // defaults.
    app.option_defaults()->always_capture_default();
    app.add_flag("--headless", options.headless,
                 "Run without a window, even on a display; print screen texts and reports instead");
    // Zero and negative counts are refused, so only a missing option becomes the -1 with which
    // RunScene runs without a frame limit.
    app.add_option("--frames", options.frames, texts.frames)->check(CLI::PositiveNumber)->type_name("N");
    app.add_option("--fixed-dt", options.fixedDt, "Give every frame S seconds instead of following the clock")
        ->check(CLI::Range(1e-6, 1.0))
        ->type_name("S");
    app.add_option("--scene", options.scene, texts.scene)->type_name("NAME");
    app.add_option("--data-dir", options.dataDir, texts.dataDir)->type_name("DIR");
    app.add_option("--assets", options.assets,
                   "Read scenes and assets from this folder instead of the game's own")
        ->type_name("DIR");
    app.add_option("--seed", options.seed, "Seed the random numbers: the same seed gives the same run")
        ->type_name("N");
    app.add_option("--dump", options.dump, "After the last frame, write the scene to FILE as scene data")
        ->type_name("FILE");
    // Repeated uses all collect in the vector, while each one takes a single value: in `--press A
    // B`, B is not read as a second button.
    app.add_option(
           "--press", options.presses,
           "Press the button of the scene object NAME with the pointer, at its middle, once it is drawn "
           "and takes presses; says so when something over it takes the press (repeatable, in the order "
           "given)")
        ->type_name("NAME")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option(
           "--plan", options.plan,
           "Play the plan in FILE, one step a line: steps that wait for a frame or for the tutorial "
           "(when stage \"Welcome\" started: press \"OK\"), move the pointer, press buttons and check "
           "texts, stored settings and the log; the run ends when the plan is done, with exit status 5 "
           "when a check fails")
        ->type_name("FILE");
    // Any name passes here; RunScene looks it up later and only warns when no string table has it.
    app.add_option("--language", options.language,
                   "Show the texts in LANG (a string table's name, such as en or de) for this run")
        ->type_name("LANG");
    app.add_flag(
        "--narrate", options.narrate,
        "Write the texts of each tutorial step to the terminal (\"narrate: ...\"), for a screen reader");
    app.add_flag("--watch", options.watch,
                 "Open the running scene again when a file of the asset folder changes, keeping the stored "
                 "progress; a change that does not load leaves the scene running and prints why");
}

void AddScreenshotOption(CLI::App& app, RunOptions& options) {
    app.add_option("--screenshot", options.screenshot,
                   "After the last frame, write a PNG picture of it to FILE (needs the window)")
        ->type_name("FILE");
    // Without --screenshot this does nothing, as WriteScreenshot returns before reaching the
    // labels.
    app.add_option("--labels", options.labels,
                   "With --screenshot, write where each text is drawn in the picture to FILE: for each, its "
                   "object's name, text, colour and glyph boxes (JSON, pixels from the top-left corner)")
        ->type_name("FILE");
}

void AddSizeOption(CLI::App& app, RunOptions& options) {
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               // The check below has already passed when this runs, so the result of sscanf needs
               // no test; `%*c` skips the x.
               std::sscanf(text.c_str(), "%d%*c%d", &options.width, &options.height);
           },
           "Open the window W pixels wide and H high (default 720x1280); headless, lay the scenes out "
           "for a screen of that size")
        ->type_name("WxH")
        ->check([](const std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion catches trailing text: "800x600" converts 3 items and passes,
            // "800x600p" converts 4 and "800x" only 2, so both fail.
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < 64 || h < 64 || w > 16384 || h > 16384)
                return "expected WIDTHxHEIGHT, each 64 to 16384 pixels, got \"" + text + "\"";
            // An empty string tells CLI11 that the value is valid.
            return "";
        });
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const std::string& program) {
    try {
        // Help also arrives as an exception, of a type derived from ParseError, so its handler
        // must stay first or --help would end with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << program << ": " << e.what() << "\nRun with --help to see the options.\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace apps
