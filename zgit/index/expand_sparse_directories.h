#pragma once
// A sparse index keeps whole folders outside the checkout as single entries
// naming their tree. Status needs them file by file, as git's own status
// has them once it expands the index.

#include <vector>

#include "core/memory_arena.h"
#include "zgit/index/index_entry.h"
#include "zgit/objects/object_store.h"

namespace zgit {

bool is_sparse_directory_entry(index_entry const& e);

// Replaces each folder entry of `entries` (index order) by the files of its
// tree, read from `objects`, each marked skip-worktree as git marks them.
// Null when all went well; otherwise the reason, and `entries` unchanged.
char const* expand_sparse_directories(std::vector<index_entry*>* entries, memory_arena* arena,
                                      object_store* objects);

}  // namespace zgit
