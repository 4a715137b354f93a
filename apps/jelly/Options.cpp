/*
 * Declares the game's command line on a CLI11 app whose options are bound to the fields of
 * `options`. Nothing is written there until ParseCommandLine runs at the end, so whatever the
 * options refer to has to live until then. Rules between options are declared here as well, so a
 * bad combination ends as a command line error and main need not test for it.
 */
#include "Options.h"

#include <CLI/CLI.hpp>
#include <sstream>
#include <string>

namespace jelly {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Jelly: drag soft jellies into the pipes of their colour.", "jelly"};
    apps::AddRunOptions(
        app, options,
        {.frames = "Stop after N frames, even in the middle of a level",
         .scene = "Open this scene instead of the boot scene (TutorialDemo: the tutorials' demonstration)",
         .dataDir = "Keep the stored settings and the reports here (default: $XDG_DATA_HOME/jelly or "
                    "~/.local/share/jelly); exit status 4 when progress could not be saved there"});
    app.add_flag("--autoplay", options.autoplay,
                 "Let the automatic player play every level once and print each outcome; it uses the window "
                 "when there is one (a display, and no --headless)");
    // Main reads this only in an automatic run, so giving it without --autoplay is refused rather
    // than ignored.
    app.add_flag("--careless", options.careless,
                 "With --autoplay, drop jellies of the wrong colour first (this loses levels)")
        ->needs("--autoplay");
    app.add_option("--until", options.until,
                   "With --autoplay, stop after the first frame on which the scene object NAME is shown: "
                   "switched on, and not on a card that is still coming in (exit status 1 when the run "
                   "ends before it shows)")
        ->type_name("NAME")
        ->needs("--autoplay");
    app.add_flag("--check-levels", options.checkLevels,
                 "Check headless that each level's jellies fill its pipes exactly and that the automatic "
                 "player wins it")
        ->excludes("--autoplay");
    // Only holds the raw text for CLI11 during the parse; the result that counts is the pair
    // stored in `options.counters`.
    std::string counters;
    app.add_option("--counters", counters,
                   "With --check-levels, check the levels made for the level counters FIRST-LAST (past the "
                   "last template, e.g. 21-220) instead of the level templates")
        ->needs("--check-levels")
        ->check([](const std::string& text) -> std::string {
            // A validator returns an empty string to accept the text and a message to refuse it.
            int first = 0, last = 0;
            char dash = 0, rest = 0;
            std::istringstream in(text);
            // For "21-220" this reads 21, '-' and 220, and finding no further character accepts
            // it. "21-220x" fails on the leftover x, "21-" on the missing number, and "9-3"
            // because the range runs backwards. A number too large for int fails the stream and is
            // refused too.
            if (!(in >> first >> dash >> last) || dash != '-' || (in >> rest) || first < 1 || last < first)
                return "expected FIRST-LAST, two level counters from 1 with FIRST <= LAST, got \"" + text +
                       "\"";
            return "";
        })
        ->each([&options](const std::string& text) {
            // Runs after the check and only on text it accepted, so reading the numbers again
            // needs no test.
            int first = 0, last = 0;
            char dash = 0;
            std::istringstream(text) >> first >> dash >> last;
            // Both ends are included: 21-220 means 200 levels. Main takes the mere presence of the
            // pair as the choice of made levels over templates.
            options.counters = std::pair{first, last};
        });
    apps::AddPlanOptions(app, options.plan);
    apps::AddScreenshotOption(app, options);
    apps::AddSizeOption(app, options);
    // The 0.02 s step and the settings kept in memory are applied in main, not here; change this
    // text together with them.
    app.footer(
        "The automatic runs (--autoplay, --check-levels) step 0.02 s a frame unless --fixed-dt is given, "
        "and\n"
        "keep their settings in memory unless --data-dir is given.\n"
        "\n"
        "Exit status: 0 when the run ends as asked (an automatic run that --frames stops before a level\n"
        "ends included), 1 when a level is lost or broken, the game cannot start or the run ends before\n"
        "--until's scene object shows, 2 for a bad command line, 3 when the automatic player gets stuck in "
        "a\n"
        "level, 4 when progress could not be saved, and 128 + the signal (130 for Ctrl+C, 143 for SIGTERM)\n"
        "when a signal stops the program.");
    return apps::ParseCommandLine(app, argc, argv, "jelly");
}

}  // namespace jelly
