/*
 * Creates, opens, maps and unlinks POSIX shared-memory segments. Creating and opening both get a
 * descriptor from shm_open, make sure of the segment's size, and hand the descriptor to one
 * mapping helper that closes it whatever the outcome. Where cleanup comes before the report, errno
 * is saved first, since the cleanup calls may overwrite it.
 */
#include "core/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

char const not_our_channel[] = "Not our channel";

namespace {

std::string object_name(char const* name) { return std::string("/") + name; }

void report(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Maps the whole of `fd` and closes it; the handle is empty on failure.
shm_handle map_and_close(int fd, unsigned long size, std::string* error) {
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    int const err = errno;
    // A mapping outlives its descriptor, so this is right on success too.
    close(fd);
    if (address == MAP_FAILED) {
        report(error, shared_memory_error_text(err));
        return {};
    }
    return {address, size};
}

}  // namespace

// The mask keeps the group and other bits: 0600 & 077 is 0 and passes, 0640 & 077 is 040 and is
// refused.
bool is_ours_alone(struct stat const& info) { return info.st_uid == geteuid() && (info.st_mode & 077) == 0; }

std::string shared_memory_error_text(int err) {
    switch (err) {
    case ENOENT: return "Does not exist";
    case EACCES: return "Permission denied";
    case EEXIST: return "Already exists";
    case EINVAL: return "Invalid name";
    case EMFILE: return "Too many open files";
    case ENAMETOOLONG: return "Name too long";
    default: return "Unknown Error " + std::to_string(err);
    }
}

shm_handle create_shared_memory(char const* name, unsigned long size, std::string* error) {
    std::string const path = object_name(name);
    int const fd = shm_open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        report(error, shared_memory_error_text(errno));
        return {};
    }
    // A segment that cannot be given its size would fault on first touch.
    if (ftruncate(fd, off_t(size)) != 0) {
        int const err = errno;
        close(fd);
        shm_unlink(path.c_str());
        report(error, shared_memory_error_text(err));
        return {};
    }
    shm_handle memory = map_and_close(fd, size, error);
    // The descriptor is already closed; the name must go as well, or the next attempt would find
    // it taken.
    if (!memory.address) shm_unlink(path.c_str());
    return memory;
}

shm_handle open_shared_memory(char const* name, unsigned long size, std::string* error) {
    int const fd = shm_open(object_name(name).c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        report(error, shared_memory_error_text(errno));
        return {};
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int const err = errno;
        close(fd);
        report(error, shared_memory_error_text(err));
        return {};
    }
    // Checked on the open descriptor, so the object examined is the one mapped below.
    if (!is_ours_alone(info)) {
        close(fd);
        report(error, not_our_channel);
        return {};
    }
    // The sign is tested first, because a negative size cast to unsigned would pass as a huge one.
    if (info.st_size < 0 || static_cast<unsigned long>(info.st_size) < size) {
        close(fd);
        report(error, "Too small");
        return {};
    }
    return map_and_close(fd, size, error);
}

void close_shared_memory(shm_handle memory) {
    if (memory.address) munmap(memory.address, memory.size);
}

void unlink_shared_memory(char const* name) { shm_unlink(object_name(name).c_str()); }
