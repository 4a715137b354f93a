/*
 * Keeps the settings in a sorted map and serves the lookups and changes that the public methods of
 * StoredSettings hand down.
 */
#include "platform/settings/MemorySettings.h"

#include <utility>

namespace platform {

const StoredSettings::Value* MemorySettings::Find(std::string_view key) const {
    const auto found = values_.find(key);
    // Points into the map's own node, so it stays good while other keys come and go, until this
    // key is erased.
    return found != values_.end() ? &found->second : nullptr;
}

void MemorySettings::Put(std::string_view key, Value value) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = std::move(value);
    } else {
        // The key is copied into a string only when it is new.
        values_.emplace(std::string(key), std::move(value));
    }
}

void MemorySettings::Remove(std::string_view key) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
}

void MemorySettings::RemoveAll() {
    values_.clear();
}

}  // namespace platform
