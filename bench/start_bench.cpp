// Starting the game: BM_Start/NAME runs the jelly executable as a person does, a whole process from its
// start to its exit (wall time), with the arguments of the case:
//
//   help       `--help`: the libraries loaded and the options printed, nothing else
//   frame      `--headless --frames 1`: the game scene opened and its first frame run
//   video      `--headless --frames 30 --scene VideoDemo`: a scene that plays a clip, so FFmpeg's libraries
//              are opened too
//
// `--jelly PATH` runs another build's executable instead of this tree's (for paired runs of two builds).
//
// Each run keeps its stored settings in a scratch folder of its own, made again for every run and left
// out of the time; its output goes to /dev/null. Pin it to one core (taskset -c N) and use repetitions
// for medians: the figure is mostly the system's loader and page faults, which other work on the machine
// disturbs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BenchFlags.h"

extern char** environ;

namespace {

/// The executable to run: this tree's, or the one `--jelly PATH` names.
std::string& Executable() {
    static std::string path = JELLY_EXECUTABLE;
    return path;
}

/// Runs `arguments` (the program first) with its output thrown away; its exit status, or -1.
int Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_Start(benchmark::State& state, std::vector<std::string> arguments) {
    std::error_code ec;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("jelly-start-bench-" + std::to_string(getpid()));
    arguments.insert(arguments.begin(), Executable());
    arguments.insert(arguments.end(), {"--assets", JELLY_ASSETS_DIR, "--data-dir", scratch.string()});
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(scratch, ec);
        std::filesystem::create_directories(scratch, ec);
        state.ResumeTiming();
        const int status = Run(arguments);
        if (status != 0) {
            state.SkipWithError(("the game exited with status " + std::to_string(status)).c_str());
            break;
        }
    }
    std::filesystem::remove_all(scratch, ec);
}

BENCHMARK_CAPTURE(BM_Start, help, std::vector<std::string>{"--help"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Start, frame, std::vector<std::string>{"--headless", "--frames", "1"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Start, video,
                  std::vector<std::string>{"--headless", "--frames", "30", "--fixed-dt", "0.02", "--scene",
                                           "VideoDemo"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jelly") == 0 && i + 1 < argc) {
            Executable() = argv[++i];
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return bench::RunBenchmarks(argc, argv);
}
