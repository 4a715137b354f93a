/*
 * Keeps a snapshot of the regular files it can reach under root_. Changed compares it with a fresh
 * one from Look and then makes the fresh one the new baseline, so a change is reported once.
 */
#include "common/AssetWatcher.h"

#include <system_error>

namespace apps {

// Look reads root_, so root_ must stay declared before files_ in the class.
AssetWatcher::AssetWatcher(std::filesystem::path root) : root_(std::move(root)), files_(Look()) {}

std::map<std::filesystem::path, AssetWatcher::Stamp> AssetWatcher::Look() const {
    std::map<std::filesystem::path, Stamp> files;
    std::error_code ec;
    // A root that cannot be opened gives an empty map rather than an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        Stamp stamp;
        stamp.size = it->file_size(fileError);
        stamp.time = int64_t(it->last_write_time(fileError).time_since_epoch().count());
        files.emplace(it->path(), stamp);
    }
    return files;
}

bool AssetWatcher::Changed(std::string* which) {
    std::map<std::filesystem::path, Stamp> now = Look();
    if (now == files_) return false;
    if (which != nullptr) {
        which->clear();
        for (const auto& [path, stamp] : now) {
            auto before = files_.find(path);
            if (before == files_.end() || !(before->second == stamp)) {
                *which = path.string();
                break;
            }
        }
        // New and altered files are named before vanished ones: `which` is still empty here only
        // if the first loop found none.
        if (which->empty()) {
            for (const auto& [path, stamp] : files_) {
                if (!now.contains(path)) {
                    *which = path.string();
                    break;
                }
            }
        }
    }
    files_ = std::move(now);
    return true;
}

}  // namespace apps
