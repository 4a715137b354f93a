#include "platform/log/Log.h"

#include <algorithm>
#include <vector>

#include "platform/log/LogSink.h"
#include "platform/log/TerminalSink.h"

namespace platform {
namespace {

// Lines written from inside a sink are passed on, but only this deep, so a sink that logs about
// every line it receives cannot recurse without end.
constexpr int kMaxWriteDepth = 4;

struct LogState {
    TerminalSink terminal;
    bool terminalMuted = false;
    // Removed entries become null while a write is running and are dropped when it ends, so
    // sinks can be removed from inside a Write without upsetting the loop.
    std::vector<LogSink*> sinks{&terminal};
    int writeDepth = 0;
};

LogState& State() {
    // Never destroyed, so lines written by other static destructors at exit still work.
    static LogState* state = new LogState;
    return *state;
}

}  // namespace

void Log::Info(std::string_view text, LogContext context) {
    Write(LogLevel::Info, text, std::move(context));
}

void Log::Warning(std::string_view text, LogContext context) {
    Write(LogLevel::Warning, text, std::move(context));
}

void Log::Error(std::string_view text, LogContext context) {
    Write(LogLevel::Error, text, std::move(context));
}

void Log::Write(LogLevel level, std::string_view text, LogContext context) {
    LogState& state = State();
    if (state.writeDepth >= kMaxWriteDepth) {
        return;
    }
    const LogLine line{level, std::string(text), std::move(context.name)};

    ++state.writeDepth;
    // Sinks added during this write start with the next line.
    const size_t count = state.sinks.size();
    for (size_t i = 0; i < count; ++i) {
        LogSink* sink = state.sinks[i];
        if (sink == nullptr || (sink == &state.terminal && state.terminalMuted)) {
            continue;
        }
        sink->Write(line);
    }
    --state.writeDepth;

    if (state.writeDepth == 0) {
        std::erase(state.sinks, nullptr);
    }
}

void Log::AddSink(LogSink* sink) {
    LogState& state = State();
    if (sink == nullptr || std::find(state.sinks.begin(), state.sinks.end(), sink) != state.sinks.end()) {
        return;
    }
    state.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    LogState& state = State();
    if (sink == nullptr) {
        return;
    }
    auto found = std::find(state.sinks.begin(), state.sinks.end(), sink);
    if (found == state.sinks.end()) {
        return;
    }
    if (state.writeDepth > 0) {
        *found = nullptr;
    } else {
        state.sinks.erase(found);
    }
}

bool Log::SetDefaultSinkMuted(bool muted) {
    LogState& state = State();
    const bool previous = state.terminalMuted;
    state.terminalMuted = muted;
    return previous;
}

}  // namespace platform
