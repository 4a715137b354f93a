#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/settings/StoredSettings.h"

namespace platform {

/// Stored settings that live in memory only and are gone when the object is: for tests, and as the
/// working copy of the settings stores that write to disk.
class MemorySettings : public StoredSettings {
public:
    /// Every stored value by key, sorted by key.
    using ValueMap = std::map<std::string, Value, std::less<>>;

    /// The stored values, for tests and tools that look at all of them.
    const ValueMap& Values() const { return values_; }

protected:
    const Value* Find(std::string_view key) const override;
    void Put(std::string_view key, Value value) override;
    void Remove(std::string_view key) override;
    void RemoveAll() override;

private:
    ValueMap values_;
};

}  // namespace platform
