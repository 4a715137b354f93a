/*
 * Installs a callback that turns SDL's log output into engine log lines, filtered by thread and by
 * priority.
 */
#include "platform/log/SdlLog.h"

#include <SDL2/SDL_log.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/log/Log.h"

namespace platform {

namespace {

std::thread::id logThread;

std::optional<LogLevel> LevelOf(SDL_LogPriority priority) {
    switch (priority) {
        case SDL_LOG_PRIORITY_CRITICAL:
            return LogLevel::Error;
        case SDL_LOG_PRIORITY_ERROR:
            return LogLevel::Warning;
        case SDL_LOG_PRIORITY_WARN:
            return LogLevel::Info;
        default:
            return std::nullopt;
    }
}

// SDL can call this on any thread, so the id test comes before the engine log is touched.
void WriteSdlLine(void*, int, SDL_LogPriority priority, const char* message) {
    if (std::this_thread::get_id() != logThread || message == nullptr) return;
    if (auto level = LevelOf(priority)) Log::Write(*level, std::string("SDL: ") + message);
}

}  // namespace

void RouteSdlLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Stored before the callback is installed, so WriteSdlLine already finds the id when its
        // first line arrives.
        logThread = std::this_thread::get_id();
        SDL_LogSetOutputFunction(&WriteSdlLine, nullptr);
    });
}

}  // namespace platform
