#include "platform/services/EventJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
#include "platform/settings/RegularFile.h"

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

/// Holds an exclusive lock on an open file for as long as it lives.
class FileLock {
public:
    explicit FileLock(int fd) : fd_(fd) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

/// pread that goes on after an interruption. Returns the bytes read or -1.
ssize_t ReadAt(int fd, char* buffer, size_t size, off_t offset) {
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, size, offset);
        if (n >= 0 || errno != EINTR) return n;
    }
}
}  // namespace

EventJournal::EventJournal(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Not O_APPEND: every write goes at the end the locked file has, which the rollback needs to know.
    // Only a regular file: a FIFO would take the reports of whoever reads it, a device swallow them.
    const RegularFileOpening opened = OpenRegularFile(file_, O_RDWR | O_CREAT, 0644);
    fd_ = opened.fd;
    if (fd_ < 0) {
        failed_ = true;
        const std::string why = opened.error != 0 ? std::string(std::strerror(opened.error))
                                                  : "it is " + opened.notRegular + ", not a regular file";
        Log::Error("cannot open the report file " + file_.string() + ": " + why + "; reports are not kept");
        return;
    }
    if (const int error = Mend(); error != 0) {
        Log::Error("cannot mend the report file " + file_.string() + ": " + std::strerror(error) +
                   "; reports are not kept");
        ::close(fd_);
        fd_ = -1;
        failed_ = true;
    }
}

EventJournal::~EventJournal() {
    if (fd_ >= 0) ::close(fd_);
}

int EventJournal::Mend() {
    FileLock lock(fd_);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return errno;
    const off_t size = info.st_size;
    if (size == 0) return 0;
    // Look back from the end for the last line feed, a block at a time.
    char block[4096];
    off_t end = size;
    off_t keep = 0;
    bool found = false;
    while (end > 0 && !found) {
        const off_t start = end > off_t(sizeof block) ? end - off_t(sizeof block) : 0;
        const ssize_t n = ReadAt(fd_, block, size_t(end - start), start);
        if (n < 0) return errno;
        if (n != end - start) return EIO;  // the file shrank under us
        for (ssize_t i = n; i > 0 && !found; --i) {
            if (block[i - 1] == '\n') {
                keep = start + i;
                found = true;
            }
        }
        end = start;
    }
    if (keep == size) return 0;
    if (::ftruncate(fd_, keep) != 0) return errno;
    if (::fdatasync(fd_) != 0) return errno;
    Log::Warning("the report file " + file_.string() + " ended in a report cut short (" +
                 std::to_string(size - keep) + " bytes, from a crash or a full disk); it was removed");
    return 0;
}

int EventJournal::Write(const std::string& text) {
    FileLock lock(fd_);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return errno;
    const off_t before = info.st_size;
    int error = 0;
    size_t written = 0;
    while (written < text.size() && error == 0) {
        const ssize_t n =
            ::pwrite(fd_, text.data() + written, text.size() - written, before + off_t(written));
        if (n >= 0) {
            written += size_t(n);
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && ::fdatasync(fd_) != 0) error = errno;
    if (error != 0) {
        // Back to the last whole line, so the next report does not land after a broken one. Should
        // even this fail, the next opening mends the file.
        while (::ftruncate(fd_, before) != 0 && errno == EINTR) {
        }
    }
    return error;
}

void EventJournal::Append(std::string_view service, std::string_view event, nlohmann::json fields) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["service"] = service;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump();
    if (echo_) echo_(text);
    if (fd_ < 0) return;
    text += '\n';
    const int error = Write(text);
    if (error != 0 && !failed_) {
        failed_ = true;
        Log::Error("cannot write to the report file " + file_.string() + ": " + std::strerror(error));
    } else if (error == 0) {
        failed_ = false;
    }
}

}  // namespace platform
