#pragma once
/// A file of reports, one JSON object a line ({"time", "service", "event", ...}), appended and flushed to
/// disk line by line, so that a crash never loses a report already made. The local outside services
/// write to it.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class EventJournal {
public:
    /// Appends to `file` (created with its directory when missing); an empty path keeps no file and only
    /// echoes.
    explicit EventJournal(std::filesystem::path file);
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    /// Appends one report; `fields` are added after time, service and event. Failures are logged once.
    void Append(std::string_view service, std::string_view event,
                nlohmann::json fields = nlohmann::json::object());
    /// Also hands every line to `echo` (headless runs print the reports with it).
    void SetEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }
    const std::filesystem::path& GetFile() const { return file_; }

private:
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool failed_ = false;
    std::function<void(const std::string&)> echo_;
};

}  // namespace platform
