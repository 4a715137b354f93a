#include "platform/services/EventJournal.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

#include "platform/log/Log.h"

namespace platform {

namespace {
std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setfill('0') << std::setw(3) << millis
         << 'Z';
    return text.str();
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
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump();
    if (echo_) echo_(text);
    if (out_ == nullptr) return;
    text += '\n';
    bool ok = std::fwrite(text.data(), 1, text.size(), out_) == text.size() && std::fflush(out_) == 0 &&
              ::fdatasync(fileno(out_)) == 0;
    if (!ok && !failed_) {
        failed_ = true;
        Log::Error("cannot write to the report file " + file_.string() + ": " + std::strerror(errno));
    } else if (ok) {
        failed_ = false;
    }
}

}  // namespace platform
