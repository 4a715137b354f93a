/*
 * Joins the level word, the message without colour tags and the context into one string, then
 * passes it to the console function for that level.
 */
#include "platform/web/ConsoleSink.h"

#include <emscripten.h>

#include <string>

#include "platform/log/ColorTags.h"

namespace platform {

void ConsoleSink::Write(const LogLine& line) {
    std::string text = line.level == LogLevel::Error     ? "error: "
                       : line.level == LogLevel::Warning ? "warning: "
                                                         : "";
    text += StripColorTags(line.text);
    if (!line.context.empty()) text += "  [" + line.context + "]";
    // The script cannot see the C++ enum, so the level crosses as a number that picks the console
    // function.
    const int level = line.level == LogLevel::Error ? 2 : line.level == LogLevel::Warning ? 1 : 0;
    EM_ASM(
        {
            const text = UTF8ToString($1);
            if ($0 == 2)
                console.error(text);
            else if ($0 == 1)
                console.warn(text);
            else
                console.log(text);
        },
        level, text.c_str());
}

}  // namespace platform
