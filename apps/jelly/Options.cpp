#include "Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace jelly {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Jelly: drag soft jellies into the pipes of their colour.", "jelly"};
    app.option_defaults()->always_capture_default();
    app.add_flag("--headless", options.headless,
                 "Run without a window, even on a display; print screen texts and reports instead");
    app.add_option("--frames", options.frames, "Stop after N frames, even in the middle of a level")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    app.add_option("--fixed-dt", options.fixedDt, "Give every frame S seconds instead of following the clock")
        ->check(CLI::Range(1e-6, 1.0))
        ->type_name("S");
    app.add_option("--scene", options.scene,
                   "Open this scene instead of the boot scene (TutorialDemo: the tutorials' demonstration)")
        ->type_name("NAME");
    app.add_option("--data-dir", options.dataDir,
                   "Keep the stored settings and the reports here (default: $XDG_DATA_HOME/jelly or "
                   "~/.local/share/jelly); exit status 4 when progress could not be saved there")
        ->type_name("DIR");
    app.add_option("--assets", options.assets,
                   "Read scenes and assets from this folder instead of the game's own")
        ->type_name("DIR");
    app.add_option("--seed", options.seed, "Seed the random numbers: the same seed gives the same run")
        ->type_name("N");
    app.add_option("--dump", options.dump, "After the last frame, write the scene to FILE as scene data")
        ->type_name("FILE");
    app.add_option("--press", options.presses,
                   "Press the button of the scene object NAME the first frame it is switched on (repeatable, "
                   "in the order given)")
        ->type_name("NAME")
        ->take_all()
        ->allow_extra_args(false);
    app.add_flag("--autoplay", options.autoplay,
                 "Let the automatic player play the five levels and print each outcome; it uses the window "
                 "when there is one (a display, and no --headless)");
    app.add_flag("--careless", options.careless,
                 "With --autoplay, drop jellies of the wrong colour first (this loses levels)")
        ->needs("--autoplay");
    app.add_flag("--check-levels", options.checkLevels,
                 "Check headless that each level's jellies fill its pipes exactly and that the automatic "
                 "player wins it")
        ->excludes("--autoplay");
    app.add_option("--screenshot", options.screenshot,
                   "After the last frame, write a PNG picture of it to FILE (needs the window)")
        ->type_name("FILE");
    std::string size;
    app.add_option("--size", size,
                   "Open the window W pixels wide and H high (default 720x1280); headless, lay the game out "
                   "for a screen of that size")
        ->type_name("WxH")
        ->check([](const std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < 64 || h < 64 || w > 16384 || h > 16384)
                return "expected WIDTHxHEIGHT, each 64 to 16384 pixels, got \"" + text + "\"";
            return "";
        });
    app.footer(
        "The automatic runs (--autoplay, --check-levels) step 0.02 s a frame unless --fixed-dt is given, "
        "and\n"
        "keep their settings in memory unless --data-dir is given.\n"
        "\n"
        "Exit status: 0 when the run ends as asked (an automatic run that --frames stops before a level\n"
        "ends included), 1 when a level is lost or broken or the game cannot start, 2 for a bad command\n"
        "line, 3 when the automatic player gets stuck in a level, 4 when progress could not be saved, and\n"
        "128 + the signal (130 for Ctrl+C, 143 for SIGTERM) when a signal stops the program.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "jelly: " << e.what() << "\nRun with --help to see the options.\n";
        return 2;
    }
    if (!size.empty()) std::sscanf(size.c_str(), "%d%*c%d", &options.width, &options.height);
    return std::nullopt;
}

}  // namespace jelly
