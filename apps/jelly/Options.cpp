#include "Options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace jelly {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Jelly: drag soft jellies into the pipes of their colour.", "jelly"};
    app.option_defaults()->always_capture_default();
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_option("--frames", options.frames, "Stop after N frames")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    app.add_option("--fixed-dt", options.fixedDt, "Give every frame the same duration, in seconds")
        ->check(CLI::Range(1e-6, 1.0))
        ->type_name("S");
    app.add_option("--scene", options.scene, "Open this scene instead of the boot scene")->type_name("NAME");
    app.add_option("--data-dir", options.dataDir,
                   "Keep the stored settings in this directory (exit status 4 when progress could not be "
                   "saved there)")
        ->type_name("DIR");
    app.add_option("--assets", options.assets, "Read scenes and assets from this directory")
        ->type_name("DIR");
    app.add_option("--seed", options.seed, "Seed the random numbers")->type_name("N");
    app.add_option("--dump", options.dump,
                   "After the last frame, write the loaded scene to this file as scene data")
        ->type_name("FILE");
    app.add_option(
           "--press", options.presses,
           "Press the button on the scene object NAME at the first frame it is switched on (repeatable; "
           "in the order given)")
        ->type_name("NAME")
        ->take_all()
        ->allow_extra_args(false);
    app.add_flag("--autoplay", options.autoplay,
                 "Let the automatic player play the levels in order, headless, and print each outcome "
                 "(exit status 1 when a level is lost, 3 when one gets stuck)");
    app.add_flag("--careless", options.careless,
                 "With --autoplay, drop jellies of the wrong colour first (this loses levels)")
        ->needs("--autoplay");
    app.add_flag("--check-levels", options.checkLevels,
                 "Check that each level template's jellies fill its pipes exactly and that the automatic "
                 "player wins it (exit status 1 when one does not)")
        ->excludes("--autoplay");
    app.add_option("--screenshot", options.screenshot,
                   "After the last frame, write a PNG picture of it to this file (needs the window)")
        ->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "jelly: " << e.what() << "\nRun with --help to see the options.\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace jelly
