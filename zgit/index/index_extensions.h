#pragma once
// The two extensions of an index file the status needs: the cache tree
// ("TREE") and the split-index link ("link").

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "zgit/index/open_index.h"
#include "zgit/objects/oid.h"

namespace zgit {

// A folder of the index with its cached tree id (all zero when unknown).
// The root is the empty path; no path ends in "/".
struct index_tree_entry {
    substring path;
    oid id;
};

// A decoded "link": the shared index's id (zero when there is none) and its
// two bitmaps, kept as stored and measured; they are expanded once the
// shared index's entry count bounds them.
struct split_index_link {
    oid shared_id;
    std::string bitmaps;  // the delete bitmap, then the replace bitmap
    uint64_t delete_words = 0;
    uint64_t replace_words = 0;
};

// Walks the extensions in [start, end) of the header's file, stopping after
// one "TREE" and one "link". A cache tree that does not decode leaves the
// tree list empty; a link whose bitmaps do not decode is no link.
void read_index_extensions(index_header const& header, uint64_t start, uint64_t end, uint64_t expected_directories,
                           object_format format, std::vector<index_tree_entry>* tree_list, split_index_link* link,
                           memory_arena* arena);

}  // namespace zgit
