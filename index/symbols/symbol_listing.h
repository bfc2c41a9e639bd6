#pragma once
// symbol_listing: the defined symbols of a symbol index in index order, one
// row per run of neighbouring entries of one name and kind, as
// list_symbols gives them, with each name already prepared for fuzzy
// matching. The index makes it again after it changes (the builder right
// after each job), so that goto symbol in project opens without walking the
// index or preparing half a million names. Immutable once made: readers
// keep it, and the names their rows point into, as long as they hold it.

#include <cstdint>
#include <vector>

#include "core/filter_entry.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/substring.h"

class symbol_listing : public ref_counted {
public:
    struct row {
        // Its syntaxes' hashes: an index into syntax_lists.
        uint32_t syntaxes = 0;
        uint8_t kind = 0;
        uint8_t letter = 0;
    };

    substring name(std::size_t row) const {
        filter_entry const& e = entries[row];
        return substring(e.text, e.text + e.text_length);
    }
    // The rows of one name: [first, last).
    std::pair<std::size_t, std::size_t> rows_named(substring name) const;

    std::vector<row> rows;
    // Each row's name as text and as match text, folded for matching
    // without regard to case; kept beside the rows, so that filter lists
    // share them as they are.
    std::vector<filter_entry> entries;
    // The distinct lists of syntax hashes the rows name, each without
    // repeats, in the order the entries gave them.
    std::vector<std::vector<uint32_t>> syntax_lists;
    memory_arena names{65536};
};
