#pragma once
/// A file of reports, one JSON object a line ({"time", "service", "event", ...}), appended and flushed to
/// disk line by line, so that a crash never loses a report already made. The local outside services
/// write to it.
///
/// The file holds whole lines only. A journal that does not end in a line feed (a report cut short by a
/// crash or a full disk) is mended when it is opened: the partial last line is removed, since it is no
/// whole report and ending it would leave a line no reader can parse. An append that fails part way is
/// rolled back to the size the file had before it. Appends hold an exclusive lock on the file, so two
/// programs writing one journal never mix their lines or roll back each other's.

#include <sys/types.h>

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
    /// Cuts a partial last line off the open file. Returns 0 or the errno of the step that failed.
    int Mend();
    /// Writes `text` (whole lines) at the end of the file and syncs it; on failure the file is cut back
    /// to its size before. Returns 0 or the errno of the step that failed.
    int Write(const std::string& text);

    std::filesystem::path file_;
    int fd_ = -1;
    bool failed_ = false;
    std::function<void(const std::string&)> echo_;
};

}  // namespace platform
