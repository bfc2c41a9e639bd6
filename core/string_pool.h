#pragma once
// string_pool: one stored copy of each distinct string, whose address names
// the string for the life of the pool.

#include <cstdint>

#include "core/basic_hash_set.h"
#include "core/interned_entry_traits.h"
#include "core/memory_arena.h"
#include "core/substring.h"

// A stored string: its length, then the bytes without a terminator.
struct pooled_string {
    uint32_t length;

    char const* bytes() const { return reinterpret_cast<char const*>(this + 1); }
    substring text() const { return substring(bytes(), bytes() + length); }
};

class string_pool {
public:
    // The stored copy of the text, made on first sight. Texts of 4 GiB or
    // more cannot be stored and give null.
    pooled_string const* intern(substring text);

    // Registers a string stored elsewhere; registering the same pointer
    // twice changes nothing.
    void insert(pooled_string const* s);

    void reserve(unsigned long n) { index.reserve(n); }
    // Forgets the strings; their memory stays valid until the pool goes.
    void clear() { index.clear(); }

private:
    memory_arena arena;
    basic_hash_set<pooled_string const*, interned_entry_traits<pooled_string>> index;
};
