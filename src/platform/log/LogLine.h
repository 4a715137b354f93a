#pragma once

#include <string>

namespace platform {

/// How serious a log line is.
enum class LogLevel {
    Info,     ///< Normal progress worth showing to a developer.
    Warning,  ///< Something unexpected that the engine worked around.
    Error,    ///< Something failed; the engine carries on but a feature may not work.
};

/// One finished log line, as handed to every installed sink.
struct LogLine {
    /// How serious the line is.
    LogLevel level = LogLevel::Info;
    /// The message as written, colour tags included.
    std::string text;
    /// Name of the scene object the line is about; empty when the line has no context.
    std::string context;
};

}  // namespace platform
