#pragma once
/// Notices a change to the files under a folder (the assets a scene is built from: scenes, asset
/// templates, pictures, string tables): each look compares every file's size and time of change with
/// the last look's, and files that came or went count too.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace apps {

class AssetWatcher {
public:
    explicit AssetWatcher(std::filesystem::path root);
    /// Whether anything changed since the last look (or since the watcher was made); the first file that
    /// did is put in `which` when given.
    bool Changed(std::string* which = nullptr);

private:
    struct Stamp {
        uintmax_t size = 0;
        int64_t time = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    std::map<std::filesystem::path, Stamp> Look() const;

    std::filesystem::path root_;
    std::map<std::filesystem::path, Stamp> files_;
};

}  // namespace apps
