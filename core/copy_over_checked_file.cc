/*
 * Copies a regular file through descriptors whose identity is confirmed before anything is
 * written. The expected device and inode travel as text: one function writes them and another
 * parses them back. The copy then opens the source, opens the target against that identity, and
 * only when both have succeeded empties the target, fills it and syncs it.
 */
#include "core/copy_over_checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/sstrerror.h"

namespace {

bool same_file(struct stat const& st, file_identity const& expected) {
    return S_ISREG(st.st_mode) && uint64_t(st.st_dev) == expected.device && uint64_t(st.st_ino) == expected.inode;
}

// Opens the checked file for writing. Without O_PATH first a device or a
// pipe swapped in would be opened, with whatever that does, before it could
// be told apart.
int open_checked_target(char const* target, file_identity const& expected, std::string* error) {
    if (!expected.exists) {
        // O_EXCL makes the kernel check and create in one step, and it also refuses a link found
        // there.
        int const fd = open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) *error = std::string(target) + ": " + (errno == EEXIST ? "a file appeared there" : sstrerror(errno));
        return fd;
    }
    // With O_PATH and O_NOFOLLOW together a link is opened itself instead of failing, and
    // same_file then turns it away as not regular.
    int const found = open(target, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (found < 0) {
        *error = std::string(target) + ": " + sstrerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(found, &st) != 0 || !same_file(st, expected)) {
        close(found);
        *error = std::string(target) + " is a link or no longer the file that was checked";
        return -1;
    }
    // Through the descriptor, so that the path is not looked up again.
    std::string const reopened = "/proc/self/fd/" + std::to_string(found);
    // No O_NOFOLLOW here, because the /proc entry is itself a link. No O_TRUNC either: emptying
    // the file is left to the caller.
    int const fd = open(reopened.c_str(), O_WRONLY | O_CLOEXEC);
    // close may overwrite errno, so the reason is kept first.
    int const failure = errno;
    close(found);
    if (fd < 0) *error = std::string(target) + ": " + sstrerror(failure);
    return fd;
}

bool write_all(int fd, char const* data, size_t size) {
    while (size > 0) {
        ssize_t const n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as failure too, or the loop could spin forever.
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool copy_contents(int in, int out) {
    std::vector<char> chunk(1 << 20);
    for (;;) {
        ssize_t const got = read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!write_all(out, chunk.data(), size_t(got))) return false;
    }
}

}  // namespace

std::string file_identity_text(file_identity const& identity) {
    if (!identity.exists) return "new";
    return std::to_string(identity.device) + ":" + std::to_string(identity.inode);
}

bool parse_file_identity(char const* text, file_identity* identity) {
    if (std::strcmp(text, "new") == 0) {
        *identity = file_identity();
        return true;
    }
    uint64_t numbers[2] = {0, 0};
    char const* p = text;
    for (int i = 0; i < 2; ++i) {
        // strtoull would accept leading spaces and a sign, so "-1:5" has to be stopped here.
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        errno = 0;
        char* end = nullptr;
        numbers[i] = std::strtoull(p, &end, 10);
        if (errno == ERANGE) return false;
        p = end;
        // For "12:34" the first round ends on the colon and steps past it to the 3.
        if (i == 0 && *p++ != ':') return false;
    }
    if (*p != 0) return false;
    *identity = {true, numbers[0], numbers[1]};
    return true;
}

bool copy_over_checked_file(char const* source, char const* target, file_identity const& expected,
                            std::string* error) {
    // O_NONBLOCK keeps a pipe found at the source from blocking the open until a writer comes.
    int const in = open(source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat source_stat;
    if (in < 0 || fstat(in, &source_stat) != 0 || !S_ISREG(source_stat.st_mode)) {
        *error = std::string(source) + ": " + (in < 0 ? sstrerror(errno) : "not a regular file");
        if (in >= 0) close(in);
        return false;
    }
    int const out = open_checked_target(target, expected, error);
    if (out < 0) {
        close(in);
        return false;
    }
    // Emptied only now, with both files open. fsync brings out delayed write errors while they can
    // still be reported.
    bool const copied = ftruncate(out, 0) == 0 && copy_contents(in, out) && fsync(out) == 0;
    int const failure = errno;
    bool const closed = close(out) == 0;
    close(in);
    if (copied && closed) return true;
    *error = std::string(target) + ": " + sstrerror(copied ? errno : failure);
    return false;
}
