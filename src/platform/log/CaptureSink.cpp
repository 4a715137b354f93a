/*
 * Keeps a copy of each log line in order of arrival and answers queries by scanning them. The
 * scoped form registers itself with the log in its constructor and undoes that in its destructor.
 */
#include "platform/log/CaptureSink.h"

#include <algorithm>

#include "platform/log/ColorTags.h"
#include "platform/log/Log.h"

namespace platform {

void CaptureSink::Write(const LogLine& line) {
    lines_.push_back(line);
}

bool CaptureSink::Contains(std::string_view textFragment) const {
    // "disk full" is found in "<color=#ff0000>disk</color> full" only once the tags are gone.
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(textFragment) != std::string::npos ||
               StripColorTags(line.text).find(textFragment) != std::string::npos;
    });
}

size_t CaptureSink::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& line) { return line.level == level; }));
}

const std::vector<LogLine>& CaptureSink::Lines() const {
    return lines_;
}

void CaptureSink::Clear() {
    lines_.clear();
}

ScopedLogCapture::ScopedLogCapture(Terminal terminal) : mutedTerminal_(terminal == Terminal::Muted) {
    if (mutedTerminal_) {
        // Keeping the earlier setting lets captures nest: an inner one puts back the outer one's
        // mute.
        terminalWasMuted_ = Log::SetDefaultSinkMuted(true);
    }
    Log::AddSink(this);
}

ScopedLogCapture::~ScopedLogCapture() {
    // The log holds a bare pointer to this object, so it must go before the recorded lines are
    // destroyed.
    Log::RemoveSink(this);
    if (mutedTerminal_) {
        Log::SetDefaultSinkMuted(terminalWasMuted_);
    }
}

}  // namespace platform
