#pragma once
// Options of our own beside Google Benchmark's, which rejects arguments it does not know: taken out of
// the command line before it sees it.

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

}  // namespace bench
