#pragma once
// Options of our own beside Google Benchmark's, which rejects arguments it does not know: taken out of
// the command line before it sees it; then Google Benchmark's run of what is left.

#include <benchmark/benchmark.h>

#include <cstring>

namespace bench {

/// Whether `flag` is among the arguments; removes every copy of it from `argc`/`argv`.
inline bool TakeFlag(int& argc, char** argv, const char* flag) {
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            found = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return found;
}

/// Google Benchmark's own run over what is left of the command line: its options read, any other
/// argument refused (status 1), every registered benchmark run. A program's `main` calls it last.
inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
