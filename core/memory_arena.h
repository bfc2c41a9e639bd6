#pragma once
// memory_arena: a bump allocator. Objects are carved out of large heap blocks
// that are freed together; nothing is freed on its own.

#include "core/substring.h"

class memory_arena {
public:
    // Blocks of n bytes that do not grow.
    explicit memory_arena(unsigned long n = 4096) : block_size(n), max_block_size(n) {}
    ~memory_arena() { clear(); }
    memory_arena(memory_arena const&) = delete;
    memory_arena& operator=(memory_arena const&) = delete;
    // Take over the blocks; the source keeps its block sizes but no blocks.
    memory_arena(memory_arena&& other);
    memory_arena& operator=(memory_arena&& other);

    void set_block_size(unsigned long n) { block_size = max_block_size = n; }
    // Blocks start at `first` bytes and double up to `max`.
    void set_block_size(unsigned long first, unsigned long max) {
        block_size = first;
        max_block_size = max;
    }
    void copy_setup_from(memory_arena const& other) {
        block_size = other.block_size;
        max_block_size = other.max_block_size;
    }

    // n bytes with no alignment at all.
    void* alloc(unsigned long n) {
        if (!cursor || n > static_cast<unsigned long>(limit - cursor)) start_block(n, 0);
        char* p = cursor;
        cursor += n;
        return p;
    }
    // n bytes at a multiple of `align`, a power of two.
    void* alloc(unsigned long align, unsigned long n) {
        char* p = align_up(cursor, align);
        // Room is compared rather than p + n formed, which may point past the block.
        if (!cursor || p > limit || n > static_cast<unsigned long>(limit - p)) {
            start_block(n, align);
            p = cursor;
        }
        cursor = p + n;
        return p;
    }

    // The usable size of all blocks together.
    unsigned long allocated_bytes() const;
    // Frees every block; the block sizes stay.
    void clear();

    // Keeps the other arena's blocks alive in this one and leaves it without
    // blocks. Allocation continues in this arena's current block, or in the
    // other's when this one had none.
    void attach(memory_arena&& other);
    // Keeps the other arena's blocks alive in this one, but the other goes on
    // allocating in the rest of its current block, which this arena now owns
    // (and never allocates in): the other must not allocate again once this
    // arena frees its blocks.
    void attach_lending_rest(memory_arena* other);

private:
    static char* align_up(char* p, unsigned long align) {
        return reinterpret_cast<char*>((reinterpret_cast<unsigned long>(p) + align - 1) & ~(align - 1));
    }
    // Makes a new current block with room for n bytes at a multiple of
    // `align`, or right behind the link when align is 0.
    void start_block(unsigned long n, unsigned long align);

    char* blocks = nullptr;  // newest block; each begins with a link to the previous one
    char* cursor = nullptr;
    char* limit = nullptr;
    unsigned long block_size;
    unsigned long max_block_size;
};

// Copies of the bytes in the arena; an empty view for empty input.
substring dupstr(substring s, memory_arena* arena);
// A NUL-terminated copy; empty input gives a string of just the NUL.
char const* dupcstr(substring s, memory_arena* arena);
