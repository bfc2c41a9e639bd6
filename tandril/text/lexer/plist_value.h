#pragma once
// plist_value: one value of a property list. Dictionary keys are ids of the
// file's key table (plist_key_table.h) and string values view bytes in that
// table's arena, so a value must not outlive the table it was read with.
// Dictionaries keep the order of the file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/substring.h"
#include "tandril/text/lexer/parse_error.h"

enum class plist_kind : int32_t { none = 0, array = 1, dictionary = 2, string = 3, integer = 4, boolean = 5 };

struct plist_value;
struct plist_entry;

// Key id to the entry's position.
struct plist_key_index_traits {
    using entry = std::pair<uint32_t, uint32_t>;
    static unsigned long hash(uint32_t key) { return key * 0x9E3779B97F4A7C15ul; }
    static unsigned long hash(entry const& e) { return hash(e.first); }
    static bool equal(entry const& e, entry const& other) { return e.first == other.first; }
    static bool equal(entry const& e, uint32_t key) { return e.first == key; }
};

class plist_dictionary {
public:
    // False, leaving the dictionary as it was, when the key is already there.
    bool insert(uint32_t key, plist_value value);
    void reserve(unsigned long n);
    // Null when the key is missing.
    plist_value const* find(uint32_t key) const;
    plist_value* find(uint32_t key) { return const_cast<plist_value*>(std::as_const(*this).find(key)); }

    std::vector<plist_entry> const& entries() const { return entries_; }
    unsigned long size() const;

private:
    // Nearly every dictionary of a grammar is smaller: a search in order
    // costs less than building an index, which is made once one grows to it.
    static constexpr unsigned long indexed_from = 8;

    std::vector<plist_entry> entries_;  // in order of insertion
    basic_hash_set<std::pair<uint32_t, uint32_t>, plist_key_index_traits> index_;  // empty below indexed_from
};

struct plist_value {
    plist_kind kind = plist_kind::none;
    std::vector<plist_value> array;
    plist_dictionary dictionary;
    substring string;
    int32_t integer = 0;
    bool boolean = false;
};

struct plist_entry {
    uint32_t key;
    plist_value value;
};

using plist_result = parse_result<plist_value>;

class plist_key_table;

// The first broken invariant of a value read with `table`, or empty: a kind
// out of range, nesting deeper than the readers allow, a key id the table never issued, a dictionary whose index
// disagrees with its entries. String views are not checked: the arena
// keeps no list of its blocks.
std::string check_plist_value(plist_value const& value, plist_key_table const& table);
