/*
 * Formats each log line into one string and writes it to the stream chosen by its level. Write
 * asks UseColor afresh for that stream, so stdout piped to a file can be plain while stderr on a
 * terminal is coloured. The same answer decides both the prefix colours and what happens to the
 * tags in the text.
 */
#include "platform/log/TerminalSink.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/log/ColorTags.h"

namespace platform {
namespace {

constexpr const char* kYellow = "\x1b[1;33m";
constexpr const char* kRed = "\x1b[1;31m";
constexpr const char* kReset = "\x1b[0m";

bool UseColor(std::FILE* stream, TerminalSink::ColorMode mode) {
    switch (mode) {
        case TerminalSink::ColorMode::Always:
            return true;
        case TerminalSink::ColorMode::Never:
            return false;
        case TerminalSink::ColorMode::Auto:
            break;
    }
    const char* noColor = std::getenv("NO_COLOR");
    // Any non-empty value turns colours off, even "0".
    if (noColor != nullptr && noColor[0] != '\0') {
        return false;
    }
    const int fd = fileno(stream);
    return fd >= 0 && isatty(fd) == 1;
}

}  // namespace

TerminalSink::TerminalSink(std::FILE* infoStream, std::FILE* problemStream, ColorMode colorMode)
    : infoStream_(infoStream), problemStream_(problemStream), colorMode_(colorMode) {}

void TerminalSink::Write(const LogLine& line) {
    std::FILE* stream = line.level == LogLevel::Info ? infoStream_ : problemStream_;
    // A null stream silences the levels that go to it.
    if (stream == nullptr) {
        return;
    }
    const bool color = UseColor(stream, colorMode_);

    std::string out;
    if (line.level != LogLevel::Info) {
        if (color) out += line.level == LogLevel::Warning ? kYellow : kRed;
        out += line.level == LogLevel::Warning ? "warning:" : "error:";
        if (color) out += kReset;
        out += ' ';
    }
    out += color ? ColorTagsToAnsi(line.text) : StripColorTags(line.text);
    if (!line.context.empty()) {
        out += "  [";
        out += line.context;
        out += ']';
    }
    out += '\n';

    // Written by length in a single call, so a zero byte in the text does not cut the line short.
    std::fwrite(out.data(), 1, out.size(), stream);
    std::fflush(stream);
}

}  // namespace platform
