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

// Appends the header's entries, in file order, allocated in `arena`, and
// gathers the conflicted paths into `conflicts` when given. Returns the
// offset past the last entry counted from the end of the 12-byte header; 0
// on failure and for an index without entries. Nothing is reserved for an
// entry count the entry table cannot hold.
uint64_t read_index_entries(index_header const& header, object_format format, std::vector<index_entry*>* entries,
                            memory_arena* arena, std::vector<index_conflict>* conflicts);

}  // namespace zgit
