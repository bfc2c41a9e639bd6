#pragma once
// What an index must hold before anything is built on it: clean relative
// paths, index order, and no normal entry beside the stages of its path.

#include <vector>

#include "zgit/index/index_entry.h"

namespace zgit {

// Null when `e` may follow `before` (null for the first entry), sparse
// folders aside; otherwise "Failed to build index table".
char const* invalid_index_entry_after(index_entry const* before, index_entry const& e);

// Null when the entries hold; otherwise the load's message: "Sparse index
// not supported" for a folder entry, "Failed to build index table" for the
// rest.
char const* find_invalid_index_entry(std::vector<index_entry*> const& entries);

}  // namespace zgit
