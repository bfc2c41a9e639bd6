#include "core/memory_arena.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/allocated_size.h"

namespace {

constexpr unsigned long link_size = 8;

inline char* next_block(char* block) {
    char* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

inline void set_next_block(char* block, char* next) { std::memcpy(block, &next, sizeof next); }

// A request too large for any heap is out of memory; this also keeps the
// block size from wrapping around.
inline unsigned long checked_size(unsigned long n, unsigned long overhead) {
    if (n > ~0UL / 2 - overhead) throw std::bad_alloc();
    return n + overhead;
}

}  // namespace

memory_arena::memory_arena(memory_arena&& other)
    : blocks(other.blocks), cursor(other.cursor), limit(other.limit), block_size(other.block_size),
      max_block_size(other.max_block_size) {
    other.blocks = other.cursor = other.limit = nullptr;
}

memory_arena& memory_arena::operator=(memory_arena&& other) {
    if (this == &other) return *this;
    clear();
    blocks = other.blocks;
    cursor = other.cursor;
    limit = other.limit;
    copy_setup_from(other);
    other.blocks = other.cursor = other.limit = nullptr;
    return *this;
}

void memory_arena::start_block(unsigned long n, unsigned long align) {
    unsigned long needed = checked_size(n, link_size + align);
    unsigned long size = block_size > needed ? block_size : needed;
    auto* block = static_cast<char*>(std::malloc(size));
    // As operator new does: a caller that can give up on its work (a file
    // load) catches it, and nothing else does.
    if (!block) throw std::bad_alloc();
    set_next_block(block, blocks);
    blocks = block;
    cursor = align ? align_up(block + link_size, align) : block + link_size;
    limit = block + get_allocated_size(size, block);
    if (block_size < max_block_size) block_size = block_size * 2 < max_block_size ? block_size * 2 : max_block_size;
}

unsigned long memory_arena::allocated_bytes() const {
    unsigned long total = 0;
    for (char* block = blocks; block; block = next_block(block)) total += malloc_usable_size(block);
    return total;
}

void memory_arena::clear() {
    for (char* block = blocks; block;) {
        char* next = next_block(block);
        std::free(block);
        block = next;
    }
    blocks = cursor = limit = nullptr;
}

void memory_arena::attach(memory_arena&& other) {
    if (!other.blocks || &other == this) return;
    if (!blocks) {
        blocks = other.blocks;
        cursor = other.cursor;
        limit = other.limit;
    } else {
        // The other chain goes between our newest block and the rest.
        char* last = other.blocks;
        while (next_block(last)) last = next_block(last);
        set_next_block(last, next_block(blocks));
        set_next_block(blocks, other.blocks);
    }
    other.blocks = other.cursor = other.limit = nullptr;
}

void memory_arena::attach_lending_rest(memory_arena* other) {
    if (!other->blocks || other == this) return;
    char* const rest = other->cursor;
    char* const rest_limit = other->limit;
    // attach would have this arena go on in the other's block when it has
    // none of its own; the rest is the other's alone.
    char* const own = cursor;
    char* const own_limit = limit;
    attach(std::move(*other));
    cursor = own;
    limit = own_limit;
    other->cursor = rest;
    other->limit = rest_limit;
}

substring dupstr(substring s, memory_arena* arena) {
    if (s.end <= s.begin) return substring();
    auto* copy = static_cast<char*>(arena->alloc(s.length()));
    std::memcpy(copy, s.begin, s.length());
    return substring(copy, copy + s.length());
}

char const* dupcstr(substring s, memory_arena* arena) {
    unsigned long n = s.end > s.begin ? s.length() : 0;
    auto* copy = static_cast<char*>(arena->alloc(n + 1));
    if (n != 0) std::memcpy(copy, s.begin, n);
    copy[n] = '\0';
    return copy;
}
