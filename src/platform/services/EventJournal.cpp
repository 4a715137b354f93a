/*
 * Turns each report into one line of JSON, hands it to the echo and then appends it to a file,
 * pushing it to disk before the call returns. The file is opened once, in the constructor, and
 * stays open until the destructor; without it, reports still reach the echo.
 */
#include "platform/services/EventJournal.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "platform/log/Log.h"

namespace platform {

namespace {
bool EndsWithNewlineOrIsEmpty(const std::filesystem::path& file) {
    // Opening at the end makes tellg give the size, so a missing or empty file returns before the
    // seek to its last byte.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return true;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return !in || last == '\n';
}

std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder leaves 0 to 999, the part below the whole second: 5250 ms gives 250, printed
    // as .250.
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
    return text;
}
}  // namespace

EventJournal::EventJournal(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    out_ = std::fopen(file_.c_str(), "ab");
    if (out_ == nullptr) {
        failed_ = true;
        Log::Error("cannot open the report file " + file_.string() + ": " + std::strerror(errno) +
                   "; reports are not kept");
        return;
    }
    // A run cut short in the middle of a report leaves its line unended; end it, so that the next
    // report starts a line of its own instead of joining the broken one.
    if (!EndsWithNewlineOrIsEmpty(file_)) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

EventJournal::~EventJournal() {
    if (out_ != nullptr) std::fclose(out_);
}

void EventJournal::Append(std::string_view service, std::string_view event, nlohmann::json fields) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["service"] = service;
    line["event"] = event;
    // A field named time, service or event replaces the value set above but keeps its place in the
    // line.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump();
    if (echo_) echo_(text);
    if (out_ == nullptr) return;
    text += '\n';
    // Each step runs only if the one before it worked, so the errno logged below belongs to the
    // step that failed.
    bool ok = std::fwrite(text.data(), 1, text.size(), out_) == text.size() && std::fflush(out_) == 0 &&
              ::fdatasync(fileno(out_)) == 0;
    // Only the first of a run of failures is logged; a write that works arms the message again.
    if (!ok && !failed_) {
        failed_ = true;
        Log::Error("cannot write to the report file " + file_.string() + ": " + std::strerror(errno));
    } else if (ok) {
        failed_ = false;
    }
}

}  // namespace platform
