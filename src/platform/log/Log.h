#pragma once

#include <string_view>

#include "platform/log/LogContext.h"
#include "platform/log/LogLine.h"

namespace platform {

class LogSink;

/// The engine log: every message of the engine and the game goes through here to the installed sinks.
///
/// A terminal sink (info to stdout, warnings and errors to stderr) is installed from the start.
/// Texts may hold colour tags (`<color=#RRGGBB>...</color>`, see ColorTags.h); sinks decide
/// whether to show or remove them. Meant to be used from the engine thread only.
class Log {
public:
    Log() = delete;

    /// Writes an information line.
    static void Info(std::string_view text, LogContext context = {});
    /// Writes a warning line.
    static void Warning(std::string_view text, LogContext context = {});
    /// Writes an error line.
    static void Error(std::string_view text, LogContext context = {});
    /// Writes a line of the given level to every installed sink, in the order they were added.
    static void Write(LogLevel level, std::string_view text, LogContext context = {});

    /// Installs a sink; it receives every following line. Adding a sink twice, or null, does nothing.
    static void AddSink(LogSink* sink);
    /// Uninstalls a sink; safe to call from inside a sink's Write. Unknown sinks are ignored.
    static void RemoveSink(LogSink* sink);

    /// Stops (true) or resumes (false) the built-in terminal sink; returns the previous setting.
    static bool SetDefaultSinkMuted(bool muted);
};

}  // namespace platform
