#pragma once
// An opened file for positioned reads: its bytes in memory, a read-only
// mapping, or a descriptor. Reads are safe from several threads at once.

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zgit {

class open_file {
public:
    virtual ~open_file() = default;
    // Copies `size` bytes at `offset`; false when the range passes the end of
    // the file or the bytes could not be read. The file stays usable.
    virtual bool read(uint64_t offset, uint64_t size, void* destination) const = 0;
    // The size found when the file was opened.
    virtual uint64_t size() const = 0;
};

class file_contents : public open_file {
public:
    // The bytes, with no terminating NUL.
    virtual char const* data() const = 0;
};

// One heap block holding this object followed by the file's bytes.
class allocated_file_contents final : public file_contents {
public:
    // Null when the block cannot be allocated.
    static std::unique_ptr<allocated_file_contents> allocate(uint64_t size);
    static void operator delete(void* block) { std::free(block); }

    bool read(uint64_t offset, uint64_t size, void* destination) const override;
    uint64_t size() const override { return length; }
    char const* data() const override { return reinterpret_cast<char const*>(this + 1); }
    char* bytes() { return reinterpret_cast<char*>(this + 1); }

    // Keeps the first n bytes; n is at most the allocated size.
    void shrink_to(uint64_t n) { length = n; }

private:
    explicit allocated_file_contents(uint64_t n) : length(n) {}
    uint64_t length;
};

// A private read-only mapping; copies out of it are guarded against the file
// being truncated underneath.
class mmap_file final : public open_file {
public:
    mmap_file(void* address, uint64_t length) : address(address), length(length) {}
    ~mmap_file() override;
    bool read(uint64_t offset, uint64_t size, void* destination) const override;
    uint64_t size() const override { return length; }

private:
    void* address;
    uint64_t length;
};

// A descriptor read with pread, for files that could not be mapped.
class posix_file final : public open_file {
public:
    posix_file(int fd, uint64_t length) : fd(fd), length(length) {}
    ~posix_file() override;
    bool read(uint64_t offset, uint64_t size, void* destination) const override;
    uint64_t size() const override { return length; }

private:
    int fd;
    uint64_t length;
};

// True when [offset, offset + size) lies inside a file of `file_size` bytes.
inline bool range_inside(uint64_t offset, uint64_t size, uint64_t file_size) {
    return offset <= file_size && size <= file_size - offset;
}

}  // namespace zgit
