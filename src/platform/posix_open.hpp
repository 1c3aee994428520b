// Opening a file to read on a POSIX system (Linux, and the tests' platform there): without
// blocking, so that a FIFO with no writer is told at once, and only a regular file is kept.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/open_file.hpp"

namespace torvelin::platform {

// `name` ends with a NUL.
inline bool open_posix_file(const char* name, OpenFile& file)
{
    file = {};
    // O_NONBLOCK: opening a FIFO to read would otherwise wait for a writer; O_NOCTTY: a terminal
    // named here does not become the program's.
    const int descriptor = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        file.type = S_ISDIR(status.st_mode)                              ? FileType::folder
                    : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? FileType::device
                    : S_ISFIFO(status.st_mode)                           ? FileType::pipe
                                                                         : FileType::other;
        ::close(descriptor);
        return true;
    }
    // A regular file's reads never wait; the flag goes all the same, as the stream expects.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    file.stream = ::fdopen(descriptor, "rb");
    if (file.stream == nullptr) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return false;
    }
    file.size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

}  // namespace torvelin::platform
