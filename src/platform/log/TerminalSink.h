#pragma once

#include <cstdio>

#include "platform/log/LogSink.h"

namespace platform {

/// Writes log lines to the terminal: information to one stream, warnings and errors to another.
///
/// Lines look like `message`, `warning: message` and `error: message`, followed by
/// `  [name]` when the line has a context. With colours on, colour tags become terminal colours and
/// the warning and error prefixes are yellow and red; with colours off, colour tags are removed.
/// Every line is flushed at once, so a crash right after it loses nothing.
class TerminalSink : public LogSink {
public:
    /// When to colour the output.
    enum class ColorMode {
        Auto,    ///< Colour a stream only when it is a terminal and NO_COLOR is not set.
        Always,  ///< Always colour.
        Never,   ///< Never colour.
    };

    /// Writes info lines to `infoStream` and warnings and errors to `problemStream`.
    /// The streams are borrowed and must stay open while the sink is in use.
    explicit TerminalSink(std::FILE* infoStream = stdout, std::FILE* problemStream = stderr,
                          ColorMode colorMode = ColorMode::Auto);

    /// Formats and writes one line to the stream for its level, then flushes that stream.
    void Write(const LogLine& line) override;

private:
    std::FILE* infoStream_;
    std::FILE* problemStream_;
    ColorMode colorMode_;
};

}  // namespace platform
