#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>

#include "platform/settings/MemorySettings.h"

namespace platform {

/// Stored settings kept in `settings.json` in the game's data directory.
///
/// The file looks like `{"format": 1, "values": {"coin": 5, "name": "abc"}}`. Every change rewrites
/// it at once and atomically (a new file is written and synced beside it, then renamed over it), so
/// a crash at any moment leaves either the old or the new settings, never a broken file. Each save
/// writes a temporary file of its own (`settings.json.tmp-<pid>-<n>`), so two programs on one data
/// directory never spoil each other's saves; the last one to save wins. At opening, temporary files
/// left by this process id or by processes that are gone are removed, never those of a living one.
///
/// Nothing here throws. Problems go to the log instead: a file that cannot be read or understood
/// (bad JSON, a number out of range, nesting deeper than the JSON reader allows, more than
/// `kMaxFileBytes`, or a name that leads to no regular file: a FIFO, a device, a directory) is
/// moved aside as `settings.json.damaged-YYYYMMDD-HHMMSS` and the game starts from defaults; values
/// that are neither 32-bit integers nor strings are skipped, a copy of the original file is kept the
/// same way and the file is rewritten without them. A value from the file that the game reads as the
/// other kind (a hand-edited `"coin": "1234"` read as an integer) is treated alike when it is first
/// read: the read gives its default, the value is reported and skipped, and the original file is kept
/// (one copy per start however many such values there are). A change that cannot be written stays in
/// memory, is reported once until saving works again, and is written with the next change that can be.
class FileSettings final : public MemorySettings {
public:
    /// Name of the settings file inside the data directory.
    static constexpr std::string_view kFileName = "settings.json";
    /// The most a settings file may hold; a bigger one is refused unread as damaged. The game's own
    /// files are a few kilobytes.
    static constexpr size_t kMaxFileBytes = size_t(4) * 1024 * 1024;

    /// Loads the settings of `dataDirectory` (created when missing; empty means the current
    /// directory). Never returns null: when the directory is unusable the store still works in memory.
    static std::unique_ptr<FileSettings> Open(const std::filesystem::path& dataDirectory);

    /// Where the settings are written.
    const std::filesystem::path& FilePath() const { return file_; }

    /// True while a change is only in memory because the last save failed.
    bool HasUnsavedChanges() const { return unsaved_; }
    /// Why the last save failed, or empty when it worked.
    const std::string& LastSaveError() const { return lastSaveError_; }

private:
    explicit FileSettings(std::filesystem::path file);

    void Load();
    /// Takes the values of the parsed file `document`, whose text is `bytes`.
    void Take(const nlohmann::json& document, const std::string& bytes);
    void Save();

    void Put(std::string_view key, Value value) override;
    void Remove(std::string_view key) override;
    void RemoveAll() override;
    void ReadAsOtherKind(std::string_view key) const override;
    /// Reports and skips the value under `key` if it came from the file and nothing replaced it since.
    void SkipMisreadValue(std::string_view key);

    std::filesystem::path file_;
    // The file as it was read at the start, and the keys whose values still come from it: the
    // program's own writes may change a key's kind, a value the file brought may not.
    std::string original_;
    std::set<std::string, std::less<>> fromFile_;
    // Where this start kept a copy of the original file, once it has.
    std::filesystem::path keptCopy_;
    // True while the file is behind memory because a save failed.
    bool unsaved_ = false;
    // The last save failure reported, so a store that keeps failing the same way logs it once.
    std::string lastSaveError_;
};

}  // namespace platform
