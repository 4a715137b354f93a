#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <string>
#include <system_error>

#include "platform/log/Log.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

/// What the data directory holds, in short: every file's name, size and time of change.
std::string Signature() {
    std::string signature;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(WebStorage::kDataDirectory, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto size = it->file_size(ec);
        const auto time =
            static_cast<long long>(fs::last_write_time(it->path(), ec).time_since_epoch().count());
        signature += it->path().string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
    }
    return signature;
}

// The signature as it was when the last write was asked for, whether or not that write has ended.
std::string synced;
bool syncing = false;
// Set when files change during a write; several such changes lead to a single further write.
bool again = false;
int64_t done = 0;
int64_t failed = 0;

void StartSync();

}  // namespace

}  // namespace platform

/// The end of a write: 1 written, 0 refused or out of time (the page has said why), 2 not tried because
/// another tab owns the game.
extern "C" EMSCRIPTEN_KEEPALIVE void jelly_storage_synced(int ok) {
    using namespace platform;
    syncing = false;
    ++done;
    if (ok == 0) {
        // The page has told the player; the log says it once.
        if (failed++ == 0) Log::Warning("the browser did not keep the latest progress");
    }
    if (again) {
        again = false;
        StartSync();
    }
}

namespace platform {

namespace {

void StartSync() {
    syncing = true;
    // web/pre.js: under the storage lock, with a time limit, and only while this tab owns the game.
    EM_ASM({ Module['jellyWriteStore'](function(ok) { Module['_jelly_storage_synced'](ok); }); });
}

}  // namespace

bool WebStorage::IsPersistent() {
    return EM_ASM_INT({ return Module['jellyStoragePersistent'] ? 1 : 0; }) != 0;
}

void WebStorage::SyncIfChanged() {
    if (!IsPersistent()) return;
    std::string now = Signature();
    if (now == synced) return;
    synced = std::move(now);
    if (syncing) {
        again = true;
        return;
    }
    StartSync();
}

bool WebStorage::IsIdle() {
    return !syncing && !again;
}

int64_t WebStorage::SyncsDone() {
    return done;
}

int64_t WebStorage::SyncsFailed() {
    return failed;
}

}  // namespace platform
