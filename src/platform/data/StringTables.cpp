/*
 * Keeps one key-to-text table per language in memory and turns keys into words. `Reload` fills the
 * tables from the folder, `Choose` or `Use` sets the current language, and `Lookup` does the
 * search that `Resolve`, `Words` and `KeyedText::Localise` all rely on when there are tables. A
 * search goes from the current language to the default one, then to the caller's words, then to
 * the key. `Lookup` also records what it has warned about, so even a reading call changes the
 * object.
 */
#include "platform/data/StringTables.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/settings/StoredSettings.h"

namespace platform {

namespace {

/// A key is letters, digits, '.', '_' and '-'; anything else after "@" is the text's own words.
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

/// A table's file name is its language: two or three letters, an optional region ("pt-BR").
bool IsLanguageName(std::string_view name) {
    // Takes 1 to 16 letters, digits, '_' or '-'. A dot is refused, so "en.old.json", whose stem is
    // "en.old", is not read as a table.
    if (name.empty() || name.size() > 16) return false;
    for (char c : name) {
        if (!IsKeyChar(c) || c == '.') return false;
    }
    return true;
}

/// `words` with every "{n}" replaced by `n`.
std::string WithNumber(std::string words, long long n) {
    const std::string number = std::to_string(n);
    // The search goes on behind the number just put in: with 12, "{n}/{n}" becomes "12/{n}", is
    // searched again from position 2 and ends as "12/12".
    for (size_t at = words.find("{n}"); at != std::string::npos; at = words.find("{n}", at + number.size()))
        words.replace(at, 3, number);
    return words;
}

}  // namespace

// `language_` copies the member `default_`, as the parameter has been moved from by then; this
// needs `default_` to be declared before `language_`.
StringTables::StringTables(std::filesystem::path folder, std::string defaultLanguage)
    : folder_(std::move(folder)), default_(std::move(defaultLanguage)), language_(default_) {
    Reload();
}

std::filesystem::path StringTables::FileOf(std::string_view language) const {
    return folder_ / (std::string(language) + ".json");
}

// Returns whatever could be read, along with the first problem met. {"a": "x", "b": 3, "c": "y"}
// gives a and c, and an error about b. `error` may be null, but must otherwise come in empty, or a
// value that is no text goes unreported.
StringTables::Table StringTables::ReadTable(const std::filesystem::path& file, std::string* error) {
    Table table;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot be opened";
        return table;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, bad JSON comes back as a discarded value, which is no object
    // either, so the one check below catches both cases.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) {
        if (error) *error = json.is_discarded() ? "is no JSON" : "is no JSON object of keys and texts";
        return table;
    }
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            table.emplace(key, value.get<std::string>());
        } else if (error && error->empty()) {
            *error = "gives \"" + key + "\" no text";
        }
    }
    return table;
}

// Forgets the warnings too, so a key still lacking after the files changed is reported again. The
// current language stays as it is, even if its table has gone.
void StringTables::Reload() {
    tables_.clear();
    warned_.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() != ".json" || !IsLanguageName(file.stem().string())) continue;
        std::string error;
        Table table = ReadTable(file, &error);
        if (!error.empty()) Log::Warning("string table " + file.string() + " " + error);
        // A file that failed to read still goes in, perhaps empty: its language can be chosen, and
        // the keys it lacks fall back to the default table.
        tables_.emplace(file.stem().string(), std::move(table));
    }
}

std::vector<std::string> StringTables::Languages() const {
    std::vector<std::string> languages;
    for (const auto& [language, table] : tables_) languages.push_back(language);
    return languages;
}

std::string StringTables::LocaleLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string_view locale(value);
        // LANGUAGE may list several ("de:en"); the first is the player's choice.
        locale = locale.substr(0, locale.find(':'));
        // "C" and "POSIX" end the search instead of passing it on: LC_ALL=C gives no language even
        // when LANG is de_DE, unless LANGUAGE named one first.
        if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
        // Cuts off region, encoding and variant: "pt_BR.UTF-8" gives "pt", which does not match a
        // table named "pt-BR".
        const size_t end = locale.find_first_of("_.@-");
        std::string language(locale.substr(0, end));
        for (char& c : language) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!language.empty()) return language;
    }
    return {};
}

// Stores nothing itself: a language found through the locale is worked out anew each time, and a
// stored one without a table is passed over but stays in the settings.
void StringTables::Choose(const StoredSettings& settings) {
    const std::string stored = settings.GetString(kSettingsKey);
    if (!stored.empty() && tables_.contains(stored)) {
        language_ = stored;
        return;
    }
    if (const std::string locale = LocaleLanguage(); !locale.empty() && tables_.contains(locale)) {
        language_ = locale;
        return;
    }
    language_ = default_;
}

bool StringTables::Use(std::string_view language, StoredSettings* settings) {
    if (!tables_.contains(language)) return false;
    language_ = std::string(language);
    if (settings != nullptr) settings->SetString(kSettingsKey, language_);
    return true;
}

std::string StringTables::Lookup(std::string_view key, std::string_view fallback) {
    if (auto table = tables_.find(language_); table != tables_.end()) {
        if (auto words = table->second.find(key); words != table->second.end()) return words->second;
    }
    const std::string note = language_ + ":" + std::string(key);
    // Noted before the default table is tried, so either warning below comes once for each
    // language and key, such as "de:popup.next", until `Reload`.
    const bool first = warned_.insert(note).second;
    if (language_ != default_) {
        if (auto table = tables_.find(default_); table != tables_.end()) {
            if (auto words = table->second.find(key); words != table->second.end()) {
                if (first) {
                    Log::Warning("string table " + FileOf(language_).string() + " lacks \"" +
                                 std::string(key) + "\": the " + default_ + " text is shown");
                }
                return words->second;
            }
        }
    }
    if (first) {
        Log::Warning("string table " + FileOf(default_).string() + " lacks \"" + std::string(key) +
                     (fallback.empty() ? "\": the key is shown" : "\": the scene's own words are shown"));
    }
    return std::string(fallback.empty() ? key : fallback);
}

// The result is a view into `text`, valid only as long as `text` is unchanged.
std::string_view StringTables::KeyOf(std::string_view text) {
    if (text.size() < 2 || text[0] != '@' || text[1] == '@') return {};
    // In "@popup.next|Next" the bar is at 11, so 10 characters are taken. Without a bar the count
    // is huge and `substr` stops at the end of the text.
    const std::string_view key = text.substr(1, text.find('|') - 1);
    if (key.empty()) return {};
    for (char c : key) {
        if (!IsKeyChar(c)) return {};
    }
    return key;
}

std::string_view StringTables::FallbackOf(std::string_view text) {
    const std::string_view key = KeyOf(text);
    // One character more than the key is just the "@", so there is no bar. Otherwise the words
    // start two further on, behind "@" and "|"; "@a|" gives empty words, the same as no bar.
    if (key.empty() || text.size() == key.size() + 1) return {};
    return text.substr(key.size() + 2);
}

std::string StringTables::Resolve(std::string_view text) {
    return Resolve(this, text);
}

std::string StringTables::Resolve(StringTables* tables, std::string_view text) {
    if (const std::string_view key = KeyOf(text); !key.empty()) {
        const std::string_view fallback = FallbackOf(text);
        if (tables != nullptr) return tables->Lookup(key, fallback);
        return std::string(fallback.empty() ? key : fallback);
    }
    if (text.rfind("@@", 0) == 0) return std::string(text.substr(1));
    return std::string(text);
}

// Without tables an empty fallback comes back empty; unlike in `Resolve`, the key does not stand
// in for it.
std::string StringTables::Words(std::string_view key, std::string_view fallback) {
    Engine* engine = Engine::TryCurrent();
    StringTables* tables = engine != nullptr ? engine->GetSystem<StringTables>() : nullptr;
    return tables != nullptr ? tables->Lookup(key, fallback) : std::string(fallback);
}

std::string StringTables::Words(std::string_view key, std::string_view fallback, long long n) {
    return WithNumber(Words(key, fallback), n);
}

bool KeyedText::Localise(std::string& text) {
    if (const std::string_view key = StringTables::KeyOf(text); !key.empty()) {
        // Key and fallback are copied out before `text` is overwritten below, since both views
        // point into it.
        fallback_ = std::string(StringTables::FallbackOf(text));
        key_ = std::string(key);
    } else if (key_.empty()) {
        if (text.rfind("@@", 0) != 0) return false;
        text.erase(0, 1);
        return true;
    }
    Engine* engine = Engine::TryCurrent();
    StringTables* tables = engine != nullptr ? engine->GetSystem<StringTables>() : nullptr;
    std::string words =
        tables != nullptr ? tables->Lookup(key_, fallback_) : (fallback_.empty() ? key_ : fallback_);
    // The number goes into freshly looked-up words, not into the text on show, so "Level 3" can
    // become "Level 4" although its "{n}" is gone.
    if (number_) words = WithNumber(std::move(words), *number_);
    if (words == text) return false;
    text = std::move(words);
    return true;
}

// Compares each table with the union of all keys: if en has a and b and de has only a, the result
// is b under "de". A file that is no JSON counts as an empty table, so besides its "(unreadable:
// ...)" entry it lists every key the others have.
std::map<std::string, std::vector<std::string>> StringTables::MissingKeys(
    const std::filesystem::path& folder) {
    std::map<std::string, Table> tables;
    std::map<std::string, std::vector<std::string>> missing;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() != ".json" || !IsLanguageName(file.stem().string())) continue;
        std::string error;
        Table table = ReadTable(file, &error);
        if (!error.empty()) missing[file.stem().string()].push_back("(unreadable: " + error + ")");
        tables.emplace(file.stem().string(), std::move(table));
    }
    std::set<std::string> all;
    for (const auto& [language, table] : tables) {
        for (const auto& [key, words] : table) all.insert(key);
    }
    for (const auto& [language, table] : tables) {
        for (const std::string& key : all) {
            if (!table.contains(key)) missing[language].push_back(key);
        }
    }
    return missing;
}

}  // namespace platform
