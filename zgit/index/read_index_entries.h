#pragma once
// Decoding an index file's entry table, versions 2 to 4.

#include <cstdint>
#include <vector>

#include "core/memory_arena.h"
#include "zgit/index/index_entry.h"
#include "zgit/index/open_index.h"

namespace zgit {

// The fewest bytes an entry with a one-byte path takes, in any version: the
// bound that an entry count must fit before anything is reserved for it.
inline uint64_t smallest_index_entry(object_format format) { return 40 + oid_length(format) + 2 + 2; }

// What the decode found of the rules read_index checks, so that an index
// read whole (no split part, no sparse folder) needs no pass of its own.
struct entry_checks {
    bool ignore_case = false;       // how working-tree order compares paths
    bool sparse = false;            // a sparse folder entry is among them
    char const* problem = nullptr;  // find_invalid_index_entry's message, sparse folders aside
    bool worktree_sorted = true;    // the entries are in working-tree order too
};

// Appends the header's entries, in file order, allocated in `arena`, and
// fills `checks` when given. Returns the offset past the last entry counted
// from the end of the 12-byte header; 0 on failure and for an index without
// entries. Nothing is reserved for an entry count the entry table cannot
// hold. A large table of a version without prefix compression is decoded
// in parts on side threads.
uint64_t read_index_entries(index_header const& header, object_format format, std::vector<index_entry*>* entries,
                            memory_arena* arena, entry_checks* checks);

}  // namespace zgit
