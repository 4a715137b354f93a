#pragma once

#include "platform/log/LogLine.h"

namespace platform {

/// A destination for log lines (the terminal, a capture buffer in tests, a file, ...).
///
/// Install one with Log::AddSink; it then receives every line written through Log until
/// Log::RemoveSink is called. The sink must outlive its installation.
class LogSink {
public:
    virtual ~LogSink() = default;

    /// Receives one finished line. May add or remove sinks, including itself.
    virtual void Write(const LogLine& line) = 0;
};

}  // namespace platform
