#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets errno for a file that is not regular and answers false; true for a regular file.
bool IsRegular(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return true;
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return false;
}

} // namespace

int OpenRegularFile(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !IsRegular(status))
        return -1;
    // The name may have been pointed elsewhere since: the open must not wait either, and the
    // descriptor is checked again.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &status) != 0 || !IsRegular(status)) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes so that nobody sees EAGAIN.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string RegularFileError(int error)
{
    return error == EINVAL ? "not a regular file" : std::strerror(error);
}
