/*
 * Reads from an open file held in memory, mapped or behind a descriptor. Each read checks its
 * range against the stored length before copying, and the destructors of the last two release the
 * mapping or descriptor they own.
 */
#include "zgit/files/open_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "zgit/files/sigbus_guard.h"

namespace zgit {

std::unique_ptr<allocated_file_contents> allocated_file_contents::allocate(uint64_t size) {
    // Keeps the sum below from wrapping to a small block.
    if (size > SIZE_MAX - sizeof(allocated_file_contents)) return nullptr;
    void* block = std::malloc(sizeof(allocated_file_contents) + size);
    if (!block) return nullptr;
    return std::unique_ptr<allocated_file_contents>(new (block) allocated_file_contents(size));
}

bool allocated_file_contents::read(uint64_t offset, uint64_t size, void* destination) const {
    if (!range_inside(offset, size, length)) return false;
    if (size) std::memcpy(destination, data() + offset, size);
    return true;
}

mmap_file::~mmap_file() { munmap(address, length); }

bool mmap_file::read(uint64_t offset, uint64_t size, void* destination) const {
    if (size == 0) return true;
    if (!range_inside(offset, size, length)) return false;
    // Touching a page past a truncated file's end raises SIGBUS, hence no plain memcpy.
    return guarded_copy(destination, static_cast<char const*>(address) + offset, size);
}

posix_file::~posix_file() { close(fd); }

bool posix_file::read(uint64_t offset, uint64_t size, void* destination) const {
    if (size == 0) return true;
    if (!range_inside(offset, size, length) || size > SSIZE_MAX) return false;
    // pread leaves the shared file position alone, so threads don't disturb each other.
    ssize_t const got = pread(fd, destination, size, static_cast<off_t>(offset));
    return got >= 0 && static_cast<uint64_t>(got) == size;
}

}  // namespace zgit
