#include "platform/settings/FileSettings.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/json/JsonReader.h"
#include "platform/log/Log.h"
#include "platform/settings/RegularFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kFormat = 1;
constexpr const char* kExpectedShape =
    R"(a JSON object like {"format": 1, "values": {"coin": 5, "name": "abc"}})";

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

struct FileRead {
    bool exists = false;
    std::string bytes;
    int error = 0;  // errno of a failed read, 0 when it worked
    // Why the name was not read at all (it leads to no regular file, or to one far too big), or empty.
    std::string refused;
};

std::string MebibyteText(size_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

FileRead ReadWholeFile(const fs::path& path, size_t limit) {
    FileRead result;
    const RegularFileOpening opened = OpenRegularFile(path, O_RDONLY);
    if (opened.fd < 0 && opened.error != 0) {
        // A path through something that is no directory (a file where the data directory should be)
        // holds no file either.
        const bool missing = opened.error == ENOENT || opened.error == ENOTDIR;
        result.exists = !missing;
        result.error = missing ? 0 : opened.error;
        return result;
    }
    result.exists = true;
    if (opened.fd < 0) {
        // A directory is reported as its read would fail, as it always was.
        if (S_ISDIR(opened.mode)) {
            result.error = EISDIR;
        } else {
            result.refused = "is " + opened.notRegular + ", not a regular file";
        }
        return result;
    }
    const int fd = opened.fd;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > off_t(limit)) {
        result.refused = "is " + std::to_string(info.st_size) + " bytes, more than the " +
                         MebibyteText(limit) + " a settings file may be";
        ::close(fd);
        return result;
    }
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.bytes.append(buffer, static_cast<size_t>(n));
            // A file that grows while it is read is refused as one that was too big to begin with.
            if (result.bytes.size() > limit) {
                result.bytes.clear();
                result.refused = "grew past the " + MebibyteText(limit) + " a settings file may be";
                break;
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result.error = errno;
            break;
        }
    }
    ::close(fd);
    return result;
}

// Writes `bytes` to the open file `fd`, syncs it to disk and closes it. Returns 0 or the errno of
// the step that failed.
int WriteSyncAndClose(int fd, std::string_view bytes) {
    int error = 0;
    size_t written = 0;
    while (written < bytes.size() && error == 0) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n >= 0) {
            written += static_cast<size_t>(n);
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// Writes `bytes` to the new file `path` and syncs it to disk; fails rather than replace an existing
// file. Returns 0 or the errno of the step that failed.
int WriteNewAndSync(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_EXCL, 0644);
    if (fd < 0) {
        return errno;
    }
    return WriteSyncAndClose(fd, bytes);
}

// Makes a rename or a new file in `directory` durable. Returns 0 or errno; filesystems that
// cannot sync a directory count as success.
int SyncDirectory(const fs::path& directory) {
    const fs::path target = directory.empty() ? fs::path(".") : directory;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    ::close(fd);
    return error;
}

// Every save writes a temporary file of its own beside the settings file, named
// settings.json.tmp-<pid>-<counter> and made with O_EXCL, so two programs sharing a data directory
// never write into or delete each other's unfinished file.
constexpr std::string_view kTemporaryMark = ".tmp-";

std::atomic<unsigned> temporaryCounter{0};

// Opens a fresh temporary file beside `file`; `path` is set to its name. Returns the descriptor, or
// -1 with errno set.
int CreateTemporary(const fs::path& file, fs::path& path) {
    const std::string prefix = std::string(kTemporaryMark) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = WithSuffix(file, prefix + std::to_string(++temporaryCounter));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // A name taken by a file left behind under a reused process id: try the next one.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The process id in a temporary file's name beside `file`, or 0 when `name` is not one.
pid_t TemporaryOwner(std::string_view name, std::string_view fileName) {
    if (!name.starts_with(fileName)) return 0;
    name.remove_prefix(fileName.size());
    if (!name.starts_with(kTemporaryMark)) return 0;
    name.remove_prefix(kTemporaryMark.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    if (error != std::errc() || end != name.data() + dash || pid <= 0) return 0;
    for (const char c : name.substr(dash + 1)) {
        if (c < '0' || c > '9') return 0;
    }
    return static_cast<pid_t>(pid);
}

// Removes the temporary files beside `file` that no running save can still be writing: those of
// this process (its saves finish before they return) and those of processes that are gone. Files
// of another living process are left alone, as is anything whose owner cannot be told.
void RemoveStaleTemporaries(const fs::path& file) {
    const fs::path directory = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string fileName = file.filename().string();
    std::vector<std::pair<std::string, pid_t>> found;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (const pid_t owner = TemporaryOwner(entry->d_name, fileName); owner != 0) {
                found.emplace_back(entry->d_name, owner);
            }
        }
        ::closedir(listing);
    }
    // The listing comes first: a file made after it by a new process that took a dead one's id is
    // not in it, and one in it was made while its owner lived, so asking about the owner now is safe.
    for (const auto& [name, owner] : found) {
        const bool gone = owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH;
        if (owner == ::getpid() || gone) {
            ::unlink((directory / name).c_str());
        }
    }
    // The single temporary name used by earlier versions of the game.
    ::unlink(WithSuffix(file, ".tmp").c_str());
}

// A free name beside `file` for keeping a copy of it: settings.json.damaged-YYYYMMDD-HHMMSS, with
// -2, -3, ... added when that name is taken.
fs::path AsideName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    const fs::path base = WithSuffix(file, std::string(".damaged-") + stamp);
    fs::path candidate = base;
    std::error_code ec;
    for (int counter = 2; fs::exists(fs::symlink_status(candidate, ec)); ++counter) {
        candidate = WithSuffix(base, "-" + std::to_string(counter));
    }
    return candidate;
}

// Moves a damaged file out of the way. Returns what happened, for the log line.
std::string MoveAside(const fs::path& file) {
    const fs::path aside = AsideName(file);
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        return "it could not be moved aside (" + ErrnoText(errno) + ")";
    }
    SyncDirectory(file.parent_path());
    return "it was moved aside to " + Quoted(aside);
}

// Keeps a copy of a file whose contents were only partly usable; `keptAs` is where, or empty when
// that failed. Returns what happened, for the log line.
std::string CopyAside(const fs::path& file, std::string_view bytes, fs::path& keptAs) {
    const fs::path aside = AsideName(file);
    if (const int error = WriteNewAndSync(aside, bytes); error != 0) {
        keptAs.clear();
        return "a copy of the original could not be kept (" + ErrnoText(error) + ")";
    }
    SyncDirectory(file.parent_path());
    keptAs = aside;
    return "the original file was kept as " + Quoted(aside);
}

// The value for a log line: its kind and, in JSON, the value itself.
std::string Described(const StoredSettings::Value& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return "an integer (" + std::to_string(*number) + ")";
    }
    return "a string (" + json(std::get<std::string>(value)).dump() + ")";
}

std::string ValuePointer(std::string_view key) {
    return (json::json_pointer("/values") / std::string(key)).to_string();
}

// Why a parsed document is not a settings file, or empty when it is one.
std::string ShapeProblem(const json& document) {
    if (!document.is_object()) {
        return std::string("the top level is ") + document.type_name();
    }
    const auto format = document.find("format");
    if (format == document.end()) {
        return "\"format\" is missing";
    }
    if (!format->is_number_integer() || format->get<int64_t>() != kFormat) {
        const std::string shown = format->is_primitive() ? format->dump() : DescribeJsonValue(*format);
        return "\"format\" is " + shown + ", but only format " + std::to_string(kFormat) + " is known";
    }
    const auto values = document.find("values");
    if (values == document.end()) {
        return "\"values\" is missing";
    }
    if (!values->is_object()) {
        return std::string("\"values\" is ") + values->type_name();
    }
    return {};
}

// The value as a stored setting, or false when it is neither a 32-bit integer nor a string.
bool ToValue(const json& item, StoredSettings::Value& value) {
    if (item.is_string()) {
        value = item.get<std::string>();
        return true;
    }
    if (item.is_number_unsigned()) {
        const auto number = item.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        value = static_cast<int>(number);
        return true;
    }
    if (item.is_number_integer()) {
        const auto number = item.get<int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return false;
        value = static_cast<int>(number);
        return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<FileSettings> FileSettings::Open(const fs::path& dataDirectory) {
    if (!dataDirectory.empty()) {
        std::error_code ec;
        fs::create_directories(dataDirectory, ec);
        if (ec) {
            Log::Error("could not create the data directory " + Quoted(dataDirectory) + ": " + ec.message() +
                       "; settings will not be saved");
        }
    }
    std::unique_ptr<FileSettings> settings(new FileSettings(dataDirectory / kFileName));

    // Left by saves that were cut short; the settings file itself is still whole.
    RemoveStaleTemporaries(settings->file_);

    settings->Load();
    return settings;
}

FileSettings::FileSettings(fs::path file) : file_(std::move(file)) {}

void FileSettings::Load() {
    const FileRead read = ReadWholeFile(file_, kMaxFileBytes);
    if (!read.exists) {
        return;
    }
    const std::string damaged = "settings file " + Quoted(file_);
    const std::string fallback = "; starting from default settings";
    if (!read.refused.empty()) {
        Log::Error(damaged + " " + read.refused + "; " + MoveAside(file_) + fallback);
        return;
    }
    if (read.error != 0) {
        Log::Error(damaged + " could not be read (" + ErrnoText(read.error) + "); " + MoveAside(file_) +
                   fallback);
        return;
    }

    JsonReadResult parsed = ReadJsonText(read.bytes);
    if (!parsed.value) {
        Log::Error(damaged + " is not valid JSON: " + parsed.error + "; expected " + kExpectedShape + "; " +
                   MoveAside(file_) + fallback);
        return;
    }
    try {
        Take(*parsed.value, read.bytes);
    } catch (const json::exception& error) {
        // The checks above leave the library nothing to complain about; should it still, the file is
        // treated as damaged rather than let the program down.
        MemorySettings::RemoveAll();
        fromFile_.clear();
        Log::Error(damaged + " could not be understood (" + error.what() + "); expected " + kExpectedShape +
                   "; " + MoveAside(file_) + fallback);
    }
}

void FileSettings::Take(const json& document, const std::string& bytes) {
    const std::string damaged = "settings file " + Quoted(file_);
    const std::string fallback = "; starting from default settings";
    if (const std::string problem = ShapeProblem(document); !problem.empty()) {
        Log::Error(damaged + " has the wrong shape: " + problem + "; expected " + kExpectedShape + "; " +
                   MoveAside(file_) + fallback);
        return;
    }

    std::vector<std::string> unusable;
    for (const auto& [key, item] : document.at("values").items()) {
        Value value;
        if (ToValue(item, value)) {
            MemorySettings::Put(key, std::move(value));
            fromFile_.insert(key);
        } else {
            unusable.push_back(ValuePointer(key));
        }
    }
    if (!fromFile_.empty()) {
        original_ = bytes;
    }
    if (!unusable.empty()) {
        std::string pointers;
        for (const std::string& pointer : unusable) {
            pointers += (pointers.empty() ? "" : ", ") + pointer;
        }
        Log::Warning(damaged + ": skipped unusable values at " + pointers +
                     " (expected an integer or a string); " + CopyAside(file_, bytes, keptCopy_));
        // With the original safe, write the usable part back so the next start is clean.
        if (!keptCopy_.empty()) {
            Save();
        }
    }
}

void FileSettings::Save() {
    json values = json::object();
    for (const auto& [key, value] : Values()) {
        std::visit([&values, &key = key](const auto& v) { values[key] = v; }, value);
    }
    const json document = {{"format", kFormat}, {"values", std::move(values)}};

    std::string problem;
    std::string text;
    try {
        text = document.dump(2) + "\n";
    } catch (const json::exception& error) {
        problem = error.what();
    }
    fs::path temporary;
    if (problem.empty()) {
        if (const int fd = CreateTemporary(file_, temporary); fd < 0) {
            problem = ErrnoText(errno);
            temporary.clear();
        } else if (const int error = WriteSyncAndClose(fd, text); error != 0) {
            problem = ErrnoText(error);
        } else if (::rename(temporary.c_str(), file_.c_str()) != 0) {
            problem = ErrnoText(errno);
        } else if (const int dirError = SyncDirectory(file_.parent_path()); dirError != 0) {
            // The new file is in place; only its durability is in doubt.
            temporary.clear();
            problem = ErrnoText(dirError);
        } else {
            temporary.clear();
        }
    }
    if (problem.empty()) {
        unsaved_ = false;
        lastSaveError_.clear();
        return;
    }

    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
    }
    unsaved_ = true;
    if (problem != lastSaveError_) {
        Log::Error("could not save settings to " + Quoted(file_) + ": " + problem +
                   "; changes are kept in memory for now");
        lastSaveError_ = problem;
    }
}

void FileSettings::ReadAsOtherKind(std::string_view key) const {
    // Reads are const for their callers. A FileSettings is only ever made by Open, never as a const
    // object, so the repair below may change it.
    const_cast<FileSettings&>(*this).SkipMisreadValue(key);
}

void FileSettings::SkipMisreadValue(std::string_view key) {
    const auto found = fromFile_.find(key);
    if (found == fromFile_.end()) {
        return;
    }
    fromFile_.erase(found);
    const Value* value = Find(key);
    if (value == nullptr) {
        return;
    }
    const char* wanted = std::holds_alternative<int>(*value) ? "a string" : "an integer";
    const std::string what = Described(*value);
    // One copy of the original per start: a second misread value is in the copy already kept.
    const std::string copy = keptCopy_.empty() ? CopyAside(file_, original_, keptCopy_)
                                               : "the original file was kept as " + Quoted(keptCopy_);
    Log::Warning("settings file " + Quoted(file_) + ": skipped the value at " + ValuePointer(key) + ", " +
                 what + " where " + wanted + " is read; " + copy);
    MemorySettings::Remove(key);
    // With the original safe, write the rest back so the next start is clean.
    if (!keptCopy_.empty()) {
        Save();
    }
}

void FileSettings::Put(std::string_view key, Value value) {
    if (const auto found = fromFile_.find(key); found != fromFile_.end()) {
        fromFile_.erase(found);
    }
    const Value* current = Find(key);
    if (current != nullptr && *current == value && !unsaved_) {
        return;
    }
    MemorySettings::Put(key, std::move(value));
    Save();
}

void FileSettings::Remove(std::string_view key) {
    if (const auto found = fromFile_.find(key); found != fromFile_.end()) {
        fromFile_.erase(found);
    }
    if (Find(key) == nullptr && !unsaved_) {
        return;
    }
    MemorySettings::Remove(key);
    Save();
}

void FileSettings::RemoveAll() {
    fromFile_.clear();
    if (Values().empty() && !unsaved_) {
        return;
    }
    MemorySettings::RemoveAll();
    Save();
}

}  // namespace platform
