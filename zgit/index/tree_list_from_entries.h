#pragma once
// The folders of an index without a usable cache tree, gathered from its
// entries' paths, each with an unknown tree id.

#include "zgit/index/loaded_index.h"

namespace zgit {

// Fills the tree list with the root and every folder on an entry's path;
// under ignore case, folders equal but for case count once, as first met.
// The list is left unsorted.
void build_tree_list_from_entries(loaded_index* index);

}  // namespace zgit
