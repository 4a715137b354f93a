// SDL's own log lines reach the engine log at the engine's levels, and only from the engine's thread.

#include <SDL2/SDL_log.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/log/CaptureSink.h"
#include "platform/log/SdlLog.h"

namespace platform {
namespace {

TEST(SdlLogTest, SdlLinesGoThroughTheEngineLogAtItsLevels) {
    RouteSdlLog();
    RouteSdlLog();  // a second call changes nothing
    struct Row {
        SDL_LogPriority priority;
        std::optional<LogLevel> level;
    };
    const Row rows[] = {
        {SDL_LOG_PRIORITY_CRITICAL, LogLevel::Error}, {SDL_LOG_PRIORITY_ERROR, LogLevel::Warning},
        {SDL_LOG_PRIORITY_WARN, LogLevel::Info},      {SDL_LOG_PRIORITY_INFO, std::nullopt},
        {SDL_LOG_PRIORITY_DEBUG, std::nullopt},       {SDL_LOG_PRIORITY_VERBOSE, std::nullopt},
    };
    // Every priority passes SDL's own filter, so that only the routing decides.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_VERBOSE);
    for (const Row& row : rows) {
        ScopedLogCapture log;
        SDL_LogMessage(SDL_LOG_CATEGORY_AUDIO, row.priority, "device %d gone", 3);
        if (row.level) {
            ASSERT_EQ(log.Lines().size(), 1u) << int(row.priority);
            EXPECT_EQ(log.Lines()[0].level, *row.level) << int(row.priority);
            EXPECT_EQ(log.Lines()[0].text, "SDL: device 3 gone");
        } else {
            EXPECT_TRUE(log.Lines().empty()) << int(row.priority);
        }
    }

    ScopedLogCapture log;
    std::thread([] {
        SDL_LogMessage(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL, "from the sound thread");
    }).join();
    EXPECT_TRUE(log.Lines().empty()) << "a line from another thread is dropped";
    SDL_LogResetPriorities();
}

}  // namespace
}  // namespace platform
