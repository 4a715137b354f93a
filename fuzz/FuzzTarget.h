#pragma once
// The body of every fuzz target: one workspace for the whole run, each input through it, and any broken
// promise turned into a crash for the fuzzer to keep.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzEntryPoints.h"
#include "platform/log/Log.h"

namespace jelly::fuzzing {

template <class Inputs, class... Args>
int RunFuzzInput(const uint8_t* data, size_t size, Args... args) {
    static Inputs* inputs = [&] {
        // Refused files are the common case here; their log lines would only slow the run down.
        platform::Log::SetDefaultSinkMuted(true);
        // Processes of an earlier or a forked run that were killed, or ended by a crash, could not
        // remove their workspace's folder; this one does it for them.
        RemoveScratchFoldersOfEndedProcesses();
        auto* made = new Inputs(args...);
        // The workspace lives for the whole run and is never destroyed; its folder goes at the end.
        std::atexit(RemoveOwnScratchFolders);
        return made;
    }();
    Outcome outcome = inputs->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!outcome.broken.empty()) {
        std::fprintf(stderr, "broken: %s\n", outcome.broken.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace jelly::fuzzing
