#pragma once
// string_buffer: a growable byte buffer whose first 512 bytes live inside the
// object, so short-lived buffers on the stack never touch the heap.

#include <iosfwd>
#include <string>

#include "core/allocated_size.h"
#include "core/substring.h"

class memory_arena;

class string_buffer {
public:
    static constexpr unsigned long inline_capacity = 512;

    string_buffer() = default;
    ~string_buffer();
    string_buffer(string_buffer const&) = delete;
    string_buffer& operator=(string_buffer const&) = delete;

    // Appends keep one spare byte so that a following c_str() does not regrow.
    // An empty or inverted range appends nothing.
    void append(void const* p, unsigned long n);
    void append(substring s);
    string_buffer& operator+=(char c);
    string_buffer& operator=(substring s);
    // Grows once for all the pieces, which must not point into this buffer.
    void append_strings(substring const* pieces, unsigned long count);
    // Appends with 'A'-'Z' turned into 'a'-'z'.
    void append_lower(substring s);

    // Writes a NUL behind the content without counting it in `length`.
    void add_terminator();
    char const* c_str();

    std::string str() const;
    void copy_to(std::string* out) const;
    // A copy of the content in `length` bytes of the arena.
    substring copy_to(memory_arena* arena) const;

    // Grows to the first doubling of the capacity that holds n bytes.
    void reserve_impl(unsigned long n);
    // Grows to hold at least n bytes (plus the allocator's slack).
    void reserve_exact(unsigned long n);
    // Sets `length` to n; new bytes are not initialised.
    void resize(unsigned long n);

    // Frees the heap block and returns to the inline storage, empty.
    void clear_and_release();
    // Hands the content over as a heap block the caller frees with free(),
    // copying it out first when it is inline; the buffer is left empty.
    char* detach_and_clear();

    unsigned long length = 0;
    unsigned long capacity = inline_capacity;
    char* data = inline_storage;

private:
    bool is_inline() const { return data == inline_storage; }
    void ensure(unsigned long needed) {
        if (needed > capacity) reserve_impl(needed);
    }

    char inline_storage[inline_capacity];
};

std::ostream& operator<<(std::ostream& out, string_buffer const& buffer);

// Replace the buffer's content with the pieces and return a view of it,
// valid until the buffer changes. The pieces must not point into the buffer.
substring concat(string_buffer* out, substring a, substring b);
substring concat(string_buffer* out, substring a, substring b, substring c);
substring concat(string_buffer* out, substring a, substring b, substring c, substring d);
