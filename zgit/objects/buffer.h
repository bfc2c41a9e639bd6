#pragma once
// buffer: an object's content, shared by reference count. It is filled once
// by whoever reads the object, growing with what is produced, and is not
// changed after it is handed out.

#include <cstdint>

#include "core/ref_counted.h"

namespace zgit {

class buffer final : public ref_counted {
public:
    // Null when `capacity` bytes cannot be had.
    static SP<buffer> make(uint64_t capacity);
    ~buffer() override;

    char const* data() const { return bytes; }
    uint64_t size() const { return length; }
    uint64_t capacity() const { return room; }

    // While filling: room for at least n bytes in all; false when it cannot
    // be had.
    bool reserve(uint64_t n);
    char* writable() { return bytes; }
    void set_size(uint64_t n) { length = n; }

private:
    buffer() = default;
    char* bytes = nullptr;
    uint64_t length = 0;
    uint64_t room = 0;
};

// Room for `needed` bytes, doubling the capacity but never past `cap`.
bool grow_buffer(buffer* b, uint64_t needed, uint64_t cap);

}  // namespace zgit
