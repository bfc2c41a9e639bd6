#pragma once
// string_table: gives each distinct string a dense id, its position in the
// table, stable until clear. The 16-bit ids (0 to 0xFFFE) name the control
// toolkit's names, the 32-bit ids scope names and other atoms; the all-ones
// id means none (absent, or the table full).

#include <cstdint>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/interned_entry_traits.h"
#include "core/memory_arena.h"
#include "core/substring.h"

// An entry: this header, then `length` bytes without a terminator. Entries
// kept in static data put the bytes right behind the header.
struct string_table_entry {
    uint32_t id;
    uint32_t length;

    char const* bytes() const { return reinterpret_cast<char const*>(this + 1); }
    substring text() const { return substring(bytes(), bytes() + length); }
};

class string_table {
public:
    static constexpr uint16_t no_id16 = 0xFFFF;
    static constexpr uint32_t no_id32 = 0xFFFFFFFF;

    // The id of the text, added when new; no id when the table is full.
    uint16_t intern16(substring text);
    uint32_t intern32(substring text);

    // The id of the text, or no id when absent; never adds.
    uint16_t find16(substring text) const;
    uint32_t find32(substring text) const;

    // The bytes of an id the table issued; an empty view for no id.
    substring string16(uint16_t id) const;
    substring string32(uint32_t id) const;

    // The entry, or null when the id is not below size().
    string_table_entry const* entry16(uint16_t id) const;
    string_table_entry const* entry32(uint32_t id) const;

    // The id when it is below size(), else no id.
    uint16_t valid16(uint16_t id) const;
    uint32_t valid32(uint32_t id) const;

    // Registers an entry that already carries its id and bytes (predefined
    // names registered once at start, in id order). Registering the same
    // entry again returns its id; a full table gives no id.
    uint16_t insert16(string_table_entry const* entry);
    uint32_t insert32(string_table_entry const* entry);

    bool empty() const { return entries.empty(); }
    unsigned long size() const { return entries.size(); }

    void reserve(unsigned long n);
    // Forgets every string and frees the entries' memory.
    void clear();

private:
    uint32_t intern(substring text, unsigned long limit);
    uint32_t find(substring text) const;
    uint32_t insert(string_table_entry const* entry, unsigned long limit);

    basic_hash_set<string_table_entry const*, interned_entry_traits<string_table_entry>> index;
    std::vector<string_table_entry const*> entries;
    memory_arena arena;
};
