#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace platform {

/// Settings and progress that outlive the game: named integer or string values (coins, the last
/// level, the player's name...).
///
/// Integers and strings share one key space: a key holds one value of one kind, and reading it as
/// the other kind gives the default (a store that keeps a file reports such a read of a value that
/// came from the file, see FileSettings). Every change is stored at once; there is no separate save step.
/// Keys and string values must be valid UTF-8; a write with anything else is refused and logged.
class StoredSettings {
public:
    /// A stored value.
    using Value = std::variant<int, std::string>;

    virtual ~StoredSettings() = default;

    /// The integer stored under `key`, or `defaultValue` when the key is missing or holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// Stores an integer under `key`, replacing whatever the key held.
    void SetInt(std::string_view key, int value);

    /// The string stored under `key`, or `defaultValue` when the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Stores a string under `key`, replacing whatever the key held.
    void SetString(std::string_view key, std::string_view value);

    /// True when `key` holds a value of either kind.
    bool HasKey(std::string_view key) const;
    /// Removes `key` and its value; a missing key is ignored.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

private:
    /// The value stored under `key`, or null.
    virtual const Value* Find(std::string_view key) const = 0;
    /// Stores `value` under `key`, replacing what was there.
    virtual void Put(std::string_view key, Value value) = 0;
    /// Removes `key` if present.
    virtual void Remove(std::string_view key) = 0;
    /// Removes every key.
    virtual void RemoveAll() = 0;
    /// Told when `key` holds a value of the other kind than a read asked for; the read then gives its
    /// default. Nothing happens by default.
    virtual void ReadAsOtherKind(std::string_view key) const;
};

}  // namespace platform
