#pragma once
// ScopeName: an interned scope name such as "source.c++ string.quoted". The
// ids are dense, so caches of answers per scope can be plain arrays.

#include <cstdint>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/interned_entry_traits.h"
#include "core/memory_arena.h"
#include "core/substring.h"

// This header, then `length` bytes of UTF-8 without a terminator.
struct ScopeName {
    uint32_t id;
    uint32_t length;

    char const* bytes() const { return reinterpret_cast<char const*>(this + 1); }
    substring text() const { return substring(bytes(), bytes() + length); }
};

// The scope names of one compiled syntax. Names live until the table goes.
class ScopeNameTable {
public:
    ScopeNameTable() = default;
    ScopeNameTable(ScopeNameTable const&) = delete;
    ScopeNameTable& operator=(ScopeNameTable const&) = delete;

    // The name with that text, added when new.
    ScopeName const* intern(substring text);
    // The name of an id below size(), else null.
    ScopeName const* name(uint32_t id) const { return id < by_id.size() ? by_id[id] : nullptr; }
    unsigned long size() const { return by_id.size(); }

private:
    basic_hash_set<ScopeName const*, interned_entry_traits<ScopeName>> names;
    std::vector<ScopeName const*> by_id;
    memory_arena arena{4096};
};
