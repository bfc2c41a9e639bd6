#pragma once
// What an index must hold before anything is built on it: clean relative
// paths, index order, and no normal entry beside the stages of its path.

#include <vector>

#include "zgit/index/index_entry.h"

namespace zgit {

// True for a path without an empty, "." or ".." component (so no leading
// or trailing "/" either).
bool is_clean_index_path(substring path);

// Null when the entries hold; otherwise the load's message: "Sparse index
// not supported" for a folder entry, "Failed to build index table" for the
// rest.
char const* find_invalid_index_entry(std::vector<index_entry*> const& entries);

}  // namespace zgit
