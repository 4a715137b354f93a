#pragma once
/// The words of the game in several languages: one string table a language, `<folder>/<language>.json`,
/// a flat JSON object of keys and texts ({"popup.next": "Next", ...}). A text in scene data names a key
/// instead of holding the words when it is "@" and the key ("@popup.next"), optionally followed by "|"
/// and the words to show where there are no tables ("@popup.next|Next"); "@@" stands for a text that
/// really starts with "@". A key the chosen language's table lacks falls back to the default language's
/// table, with one warning naming the key and the file; a key no table has shows its words after "|",
/// or else the key itself.
///
/// The language is, in this order: the one kept in stored settings under `kSettingsKey`, the system's
/// locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8" is "de"), the default. Only languages with a
/// table count; `Use` changes it while the game runs (the interface then writes every text again).

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine/EngineSystem.h"

namespace platform {

class StoredSettings;

class StringTables final : public EngineSystem {
public:
    /// The stored setting that keeps the player's language.
    static constexpr std::string_view kSettingsKey = "language";

    /// Reads every table in `folder` (a missing folder has none); `defaultLanguage` is the one every
    /// other table falls back to.
    explicit StringTables(std::filesystem::path folder, std::string defaultLanguage = "en");

    /// The languages that have a table, sorted.
    std::vector<std::string> Languages() const;
    const std::string& Language() const { return language_; }
    const std::string& DefaultLanguage() const { return default_; }
    /// Picks the language from `settings`, then from the system's locale, then the default.
    void Choose(const StoredSettings& settings);
    /// Switches to `language` and keeps it in `settings` (when given); false, changing nothing, for a
    /// language without a table.
    bool Use(std::string_view language, StoredSettings* settings = nullptr);

    /// The words of `key` in the current language; `fallback` (or else the key) when no table has it.
    std::string Lookup(std::string_view key, std::string_view fallback = {});
    /// The key a text names ("@key" or "@key|words"), or empty when it holds its own words.
    static std::string_view KeyOf(std::string_view text);
    /// The words after "|" of a text that names a key, or empty.
    static std::string_view FallbackOf(std::string_view text);
    /// `text` with a named key looked up, and "@@" undone; other texts unchanged.
    std::string Resolve(std::string_view text);
    /// `text` as `Resolve` gives it with `tables`, or without tables (null): a named key's words after
    /// "|", or the key.
    static std::string Resolve(StringTables* tables, std::string_view text);
    /// The words of `key` in the current engine's tables, or `fallback` without tables (C++ texts of the
    /// game: `Words("level.title", "Level {n}")`).
    static std::string Words(std::string_view key, std::string_view fallback);
    /// `Words` with every "{n}" replaced by `n`.
    static std::string Words(std::string_view key, std::string_view fallback, long long n);

    /// The language the system's locale names ("de" for "de_DE.UTF-8"), or empty.
    static std::string LocaleLanguage();
    /// The keys each table lacks that another table has, by language; tables that lack none are left
    /// out. A table that cannot be read is reported under the key "(unreadable: <why>)".
    static std::map<std::string, std::vector<std::string>> MissingKeys(const std::filesystem::path& folder);
    /// The tables' files, read again (their words changed on disk).
    void Reload();

    /// The file of `language`'s table.
    std::filesystem::path FileOf(std::string_view language) const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    static Table ReadTable(const std::filesystem::path& file, std::string* error);

    std::filesystem::path folder_;
    std::string default_;
    std::string language_;
    std::map<std::string, Table, std::less<>> tables_;
    /// Keys already warned about, by language, so that each is said once.
    std::set<std::string, std::less<>> warned_;
};

/// The key a text of scene data names, kept beside the text so that its words can be looked up again
/// when the language changes (screen texts and world texts each hold one).
class KeyedText {
public:
    /// Takes the key `text` names, if it names one, and writes the key's words into `text`: in the
    /// current engine's language, or without string tables the words after "|" (or the key). A text
    /// that names no key keeps following the key taken before, unless it was `Forget`-ten; "@@" at the
    /// start of a text of its own becomes "@". True when `text` changed.
    bool Localise(std::string& text);
    /// Forgets the key and the number: the text has been given words of its own.
    void Forget() {
        key_.clear();
        fallback_.clear();
        number_.reset();
    }
    /// Has every "{n}" of the key's words replaced by `n` from now on (`StringTables::Words`).
    void SetNumber(long long n) { number_ = n; }
    /// The key the text shows, or empty.
    const std::string& Key() const { return key_; }
    /// Whether `text` follows the language: it names a key, or shows one taken before.
    bool Follows(std::string_view text) const { return !key_.empty() || !StringTables::KeyOf(text).empty(); }

private:
    std::string key_;
    std::string fallback_;
    std::optional<long long> number_;
};

}  // namespace platform
