// A long headless session: the automatic player plays level after level in one process, on an engine
// set up as the headless executable sets it up, and the resident memory is reported at levels 10, 100,
// 500 and 1,000 (those within the session) and at its end. After level 100 it should stay flat: the
// exit status is 1 when it has grown by more than 5 % since then, or when the player got stuck.
//
//     build/rel/bench/soak                # 1,000 levels
//     build/rel/bench/soak --levels 200   # fewer (the sanitizer build's leak check runs a few)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "platform/log/CaptureSink.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "tutorial/TutorialComponents.h"

namespace {

/// The resident memory of this process in kilobytes, from /proc/self/statm.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// A level attempt that has not ended after this much game time counts as stuck.
constexpr double kStuckAfterSeconds = 240;

}  // namespace

int main(int argc, char** argv) {
    int levels = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) {
            levels = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--levels N]\n", argv[0]);
            return 2;
        }
    }
    if (levels < 1) levels = 1;
    jelly::RegisterPuzzleComponents();
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();  // the first level's hint
    // The engine's log goes to a capture that is cleared as the session goes, as a quiet headless run
    // drops it.
    platform::ScopedLogCapture log;
    bench::HeadlessGame game(JELLY_ASSETS_DIR, 1);
    platform::Engine& engine = *game.engine;

    std::vector<int> marks;
    for (int mark : {10, 100, 500, 1000})
        if (mark < levels) marks.push_back(mark);
    marks.push_back(levels);

    int played = 0, won = 0;
    long atHundred = 0, last = 0;
    size_t nextMark = 0;
    std::printf("%8s %8s %12s\n", "level", "won", "resident_kb");
    // A lost level ends a player; the next one starts the game again from the boot scene.
    while (played < levels) {
        auto& player = platform::InputOf(engine).SetSource(std::make_unique<jelly::AutoPlayer>(engine));
        player.SetLevelsToPlay(levels - played);
        player.SetOutcomeListener([&](const jelly::AutoPlayer::Outcome& o) {
            ++played;
            won += o.won ? 1 : 0;
            if (nextMark < marks.size() && played == marks[nextMark]) {
                last = ResidentKb();
                if (played == 100) atHundred = last;
                std::printf("%8d %8d %12ld\n", played, won, last);
                std::fflush(stdout);
                ++nextMark;
            }
        });
        if (!engine.OpenScene("Boot")) {
            std::fprintf(stderr, "soak: cannot open the boot scene\n");
            return 1;
        }
        while (!player.IsDone()) {
            if (player.SecondsInLevel() > kStuckAfterSeconds) {
                std::fprintf(stderr, "soak: stuck at level %d\n", played + 1);
                return 1;
            }
            engine.RunFrame();
            log.Clear();
        }
    }
    if (atHundred > 0) {
        const double growth = double(last - atHundred) / double(atHundred);
        std::printf("growth since level 100: %+.2f %% (target: within 5 %%)\n", growth * 100);
        if (growth > 0.05) return 1;
    }
    return 0;
}
