#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/log/LogSink.h"

namespace platform {

/// Keeps every line it receives, so tests can check what was logged.
class CaptureSink : public LogSink {
public:
    /// Records the line.
    void Write(const LogLine& line) override;

    /// True when some recorded line's text contains the fragment, either as written or with its
    /// colour tags removed.
    bool Contains(std::string_view textFragment) const;
    /// Number of recorded lines of the given level.
    size_t Count(LogLevel level) const;
    /// Every recorded line, oldest first.
    const std::vector<LogLine>& Lines() const;
    /// Forgets every recorded line.
    void Clear();

private:
    std::vector<LogLine> lines_;
};

/// Captures the log for as long as it lives: installs itself as a sink when made and removes itself
/// when destroyed. By default it also mutes the built-in terminal sink meanwhile, so test output
/// stays clean.
class ScopedLogCapture : public CaptureSink {
public:
    /// What happens to the built-in terminal sink during the capture.
    enum class Terminal {
        Muted,      ///< It is muted, so lines go to the capture only.
        Unchanged,  ///< It is left as it was (printing unless an outer capture muted it).
    };

    /// Starts capturing.
    explicit ScopedLogCapture(Terminal terminal = Terminal::Muted);
    /// Stops capturing and, if it muted the terminal sink, restores its previous setting.
    ~ScopedLogCapture() override;

    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

private:
    bool mutedTerminal_;
    bool terminalWasMuted_ = false;
};

}  // namespace platform
