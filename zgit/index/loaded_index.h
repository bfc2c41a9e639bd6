#pragma once
// loaded_index: a whole index, its entries in two orders and its folders.

#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "zgit/index/index_entry.h"
#include "zgit/index/index_extensions.h"

namespace zgit {

struct loaded_index {
    // Index order: byte-wise by path, stages of one path rising.
    std::vector<index_entry*> entries;
    // Owns every entry and every tree-list path.
    memory_arena arena{65536};
    // The same entries in working-tree order (a gitlink counts as a folder).
    std::vector<index_entry*> sorted_entries;
    // Folders in tree order, the root first.
    std::vector<index_tree_entry> tree_list;
    bool ignore_case = false;
};

// Tree order: paths compared as if each ended in "/", the root first.
int compare_tree_order(substring a, substring b);
// Working-tree order of two entries.
int compare_entries_worktree_order(index_entry const& a, index_entry const& b, bool ignore_case);

// The first broken rule of a loaded index's orders, or "" when none is: the
// entries in index order, the sorted entries the same set in working-tree
// order, the tree list in tree order without duplicates.
std::string check_loaded_index(loaded_index const& index);

}  // namespace zgit
