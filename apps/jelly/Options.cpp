/*
 * Builds the game's command line from the shared options and those of the automatic player, then
 * parses it in one go. The help lists options in the order they are added here, which is why the
 * screenshot and the size come after the game's own. `app` lives only for this call, while the
 * values land in `options`.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

namespace jelly {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Jelly: drag soft jellies into the pipes of their colour.", "jelly"};
    // Added first because this call also sets the defaults that the later options take over.
    apps::AddRunOptions(
        app, options,
        {.frames = "Stop after N frames, even in the middle of a level",
         .scene = "Open this scene instead of the boot scene (TutorialDemo: the tutorials' demonstration)",
         .dataDir = "Keep the stored settings and the reports here (default: $XDG_DATA_HOME/jelly or "
                    "~/.local/share/jelly); exit status 4 when progress could not be saved there"});
    app.add_flag("--autoplay", options.autoplay,
                 "Let the automatic player play every level once and print each outcome; it uses the window "
                 "when there is one (a display, and no --headless)");
    // Given without --autoplay, this is a parse error, so the program prints it and stops with
    // status 2.
    app.add_flag("--careless", options.careless,
                 "With --autoplay, drop jellies of the wrong colour first (this loses levels)")
        ->needs("--autoplay");
    // The two automatic runs cannot be combined: naming both is refused while parsing, so later
    // code need not choose between them.
    app.add_flag("--check-levels", options.checkLevels,
                 "Check headless that each level's jellies fill its pipes exactly and that the automatic "
                 "player wins it")
        ->excludes("--autoplay");
    apps::AddScreenshotOption(app, options);
    apps::AddSizeOption(app, options);
    app.footer(
        "The automatic runs (--autoplay, --check-levels) step 0.02 s a frame unless --fixed-dt is given, "
        "and\n"
        "keep their settings in memory unless --data-dir is given.\n"
        "\n"
        "Exit status: 0 when the run ends as asked (an automatic run that --frames stops before a level\n"
        "ends included), 1 when a level is lost or broken or the game cannot start, 2 for a bad command\n"
        "line, 3 when the automatic player gets stuck in a level, 4 when progress could not be saved, and\n"
        "128 + the signal (130 for Ctrl+C, 143 for SIGTERM) when a signal stops the program.");
    return apps::ParseCommandLine(app, argc, argv, "jelly");
}

}  // namespace jelly
