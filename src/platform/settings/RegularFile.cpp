#include "platform/settings/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::string FileKindName(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

RegularFileOpening OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode) {
    RegularFileOpening result;
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.notRegular = FileKindName(info.st_mode);
        result.mode = info.st_mode;
        ::close(fd);
        return result;
    }
    // A regular file never blocks, but the descriptor is handed on as an ordinary one.
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    result.fd = fd;
    return result;
}

}  // namespace platform
