#pragma once
/// The browser's persistent storage for the player's data: the data directory (`kDataDirectory`) is an
/// IndexedDB file system, mounted and read in before the program starts (web/pre.js). Files written
/// there live in memory until `Sync` writes them through to IndexedDB; the program asks for that at the
/// end of every frame in which the stored settings or the journal changed, so a reload keeps every save.
/// Each write is given a time to end (a full or stuck storage never holds the program up), and is left
/// out once another tab has taken the game over (web/pre.js).

#include <cstdint>
#include <filesystem>

namespace platform {

class WebStorage {
public:
    /// Where the program keeps stored settings and the journal.
    static constexpr const char* kDataDirectory = "/data";

    /// Whether the data directory is the browser's persistent storage (false when the page could not
    /// open IndexedDB, private windows for one: the data then lasts as long as the page).
    static bool IsPersistent();
    /// Writes the data directory through to IndexedDB when a file in it changed since the last time;
    /// a write still under way is followed by one more once it ends.
    static void SyncIfChanged();
    /// Whether no write to IndexedDB is under way or waiting.
    static bool IsIdle();
    /// How many writes to IndexedDB have ended, and how many of them failed.
    static int64_t SyncsDone();
    static int64_t SyncsFailed();
};

}  // namespace platform
