#include "core/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/path_functions.h"

namespace {

bool write_all(int fd, void const* data, unsigned long size) {
    char const* p = static_cast<char const*>(data);
    while (size > 0) {
        ssize_t const n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

bool write_and_close(int fd, void const* data, unsigned long size, unsigned int flags, mode_t const* final_mode) {
    bool ok = write_all(fd, data, size);
    // A file system without permission bits refuses fchmod; the content
    // matters more than the mode, so that failure is not the write's.
    if (ok && final_mode) (void)fchmod(fd, *final_mode);
    if (ok && (flags & write_file_fsync)) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    return ok;
}

// The process's file-creation mask, read without changing it (umask() would
// briefly clear it for every other thread).
mode_t process_umask() {
    static mode_t const mask = [] {
        mode_t value = 022;
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                unsigned int parsed;
                if (std::sscanf(line, "Umask: %o", &parsed) == 1) {
                    value = static_cast<mode_t>(parsed);
                    break;
                }
            }
            std::fclose(status);
        }
        return value;
    }();
    return mask;
}

// The permission bits the written file ends with: the target's own, so a
// private file stays private, or those of a new file. Set-id and sticky bits
// are not carried over to the new file.
mode_t final_mode_for(char const* path, unsigned int flags) {
    struct stat st;
    if (stat(path, &st) == 0) return st.st_mode & 0777;
    if (flags & write_file_private) return 0600;
    return 0666 & ~process_umask();
}

bool write_atomically(char const* path, void const* data, unsigned long size, unsigned int flags) {
    if (path[0] != '/') return false;
    if ((flags & write_file_keep_read_only) && access(path, W_OK) != 0 && errno != ENOENT) return false;
    substring const dir = branch_path(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.%x%d.tmp", static_cast<unsigned int>(getpid()), attempt);
        temporary.assign(dir.begin, dir.length());
        temporary += name;
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) return false;

    mode_t const mode = final_mode_for(path, flags);
    if (write_and_close(fd, data, size, flags, &mode) && rename(temporary.c_str(), path) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

}  // namespace

bool write_file(char const* path, void const* data, unsigned long size, unsigned int flags) {
    if (flags & write_file_atomic) return write_atomically(path, data, size, flags);
    int const fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return write_and_close(fd, data, size, flags, nullptr);
}
