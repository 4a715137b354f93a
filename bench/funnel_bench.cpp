// The tutorial funnel: a million journal lines from ten thousand generated players, read and summed up
// (the target: well under a second on one core). The journals are made before the timing starts; each
// player walks a five-stage tutorial and a three-stage one, goes back now and then, and drops out or
// skips at random, as real players' journals would show.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "BenchFlags.h"
#include "tutorial/TutorialFunnel.h"

namespace {

/// `--bench_small`: a hundred players, for the smoke test in sanitizer builds.
bool smallRun = false;

using QUORVANT::TUTORIAL_SYSTEM::TutorialFunnel;

std::string Line(std::mt19937& random, const char* event, const std::string& tutorial, int stage,
                 double seconds) {
    nlohmann::ordered_json line = {{"time", "2027-01-04T10:00:0" + std::to_string(random() % 10) + ".000Z"},
                                   {"service", "tutorial"},
                                   {"event", event},
                                   {"tutorial", tutorial},
                                   {"tutorialIndex", tutorial == "Welcome" ? 0 : 1}};
    if (stage >= 0) {
        line["stage"] = "Stage " + std::to_string(stage + 1);
        line["stageIndex"] = stage;
    }
    if (seconds >= 0) line["seconds"] = seconds;
    return line.dump() + "\n";
}

/// Journals of `players` players of about `linesEach` lines each (the other services' lines included).
std::vector<std::string> Journals(int players, int linesEach, int64_t& lines) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> seconds(0.5, 12);
    std::vector<std::string> journals;
    lines = 0;
    for (int p = 0; p < players; ++p) {
        std::string journal;
        int count = 0;
        const auto add = [&](std::string line) {
            journal += line;
            ++count;
        };
        while (count < linesEach) {
            add(R"({"time":"2027-01-04T10:00:00.000Z","service":"progression","event":"start","progression":"Level_1"})"
                "\n");
            for (const auto& [tutorial, stages] : {std::pair<std::string, int>{"Welcome", 5}, {"Shop", 3}}) {
                add(Line(random, "tutorial started", tutorial, -1, -1));
                bool left = false;
                for (int s = 0; s < stages && !left && count < linesEach; ++s) {
                    add(Line(random, "stage shown", tutorial, s, -1));
                    if (s > 0 && random() % 10 == 0) {
                        add(Line(random, "stage back", tutorial, s, seconds(random)));
                        add(Line(random, "stage shown", tutorial, s - 1, -1));
                        add(Line(random, "stage completed", tutorial, s - 1, seconds(random)));
                        add(Line(random, "stage shown", tutorial, s, -1));
                    }
                    const unsigned roll = random() % 100;
                    if (roll < 4) {
                        left = true;  // dropped out with the stage on screen
                    } else if (roll < 7) {
                        add(Line(random, "stage skipped", tutorial, s, seconds(random)));
                        add(Line(random, "tutorial skipped", tutorial, -1, -1));
                        left = true;
                    } else {
                        add(Line(random, "stage completed", tutorial, s, seconds(random)));
                    }
                }
                if (!left) add(Line(random, "tutorial completed", tutorial, -1, -1));
            }
        }
        lines += count;
        journals.push_back(std::move(journal));
    }
    return journals;
}

void BM_FunnelOfAMillionLines(benchmark::State& state) {
    const int players = smallRun ? 100 : 10000;
    int64_t lines = 0;
    const std::vector<std::string> journals = Journals(players, 100, lines);
    size_t bytes = 0;
    for (const std::string& journal : journals) bytes += journal.size();
    for (auto _ : state) {
        TutorialFunnel funnel;
        for (const std::string& journal : journals) funnel.AddPlayer(journal);
        auto summary = funnel.Summarise();
        benchmark::DoNotOptimize(summary);
    }
    state.counters["lines"] = double(lines);
    state.counters["players"] = players;
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_FunnelOfAMillionLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    smallRun = bench::TakeFlag(argc, argv, "--bench_small");
    return bench::RunBenchmarks(argc, argv);
}
