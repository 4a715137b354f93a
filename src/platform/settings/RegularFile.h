#pragma once
/// Opening a file that must be an ordinary file on disk. A name that leads elsewhere (a FIFO, which
/// would block the opening until a writer comes; a device such as /dev/zero, which never ends; a
/// directory or a socket) is refused with what it is instead, before anything is read from it.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform {

struct RegularFileOpening {
    /// The open descriptor (blocking, as `open` leaves it), or -1.
    int fd = -1;
    /// With fd -1: the errno of the failed opening, or 0 when the name leads to no regular file.
    int error = 0;
    /// With fd -1 and error 0: what the name leads to, as "a FIFO", "a character device", ....
    std::string notRegular;
    /// With `notRegular` set: the file's type bits (st_mode).
    mode_t mode = 0;
};

/// Opens `path` with `flags` (and `mode` for O_CREAT) without waiting on a FIFO, and keeps it only when
/// it is a regular file; anything else is closed again at once. Symbolic links are followed.
RegularFileOpening OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode = 0644);

/// What a file of `st_mode` is, for a message: "a FIFO", "a directory", ....
std::string FileKindName(mode_t mode);

}  // namespace platform
