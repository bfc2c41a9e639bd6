/*
 * Copies the given bytes into an anonymous file and names it by its descriptor.
 */
#include "tandril/text/syntax/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

memory_file::memory_file(substring bytes) {
    fd = memfd_create("corvane-dictionary", MFD_CLOEXEC);
    if (fd < 0) return;
    char const* next = bytes.begin;
    while (next != bytes.end) {
        ssize_t const written = ::write(fd, next, static_cast<size_t>(bytes.end - next));
        if (written < 0 && errno == EINTR) continue;
        // A failed write leaves the object with no descriptor and an empty path, so the destructor
        // closes nothing.
        if (written <= 0) {
            ::close(fd);
            fd = -1;
            return;
        }
        next += written;
    }
    path_ = "/proc/self/fd/" + std::to_string(fd);
}

memory_file::~memory_file() {
    if (fd >= 0) ::close(fd);
}
