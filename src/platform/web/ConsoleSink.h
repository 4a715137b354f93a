#pragma once
/// Writes log lines to the browser's console: information with console.log, warnings with
/// console.warn, errors with console.error, each as on the terminal (`message`, `warning: message`,
/// `error: message`, then `  [name]` when the line has a context) without colour tags.

#include "platform/log/LogSink.h"

namespace platform {

class ConsoleSink final : public LogSink {
public:
    void Write(const LogLine& line) override;
};

}  // namespace platform
