#pragma once
// Two trees compared into the paths that differ, and a whole tree listed as
// added. Changes come in tree order with both path fields set and the
// path's blob encoding filled in.

#include <atomic>
#include <vector>

#include "core/string_buffer.h"
#include "zgit/attributes/attributes.h"
#include "zgit/config/error_log.h"
#include "zgit/objects/change.h"
#include "zgit/objects/lookup_cache.h"
#include "zgit/objects/object_store.h"
#include "zgit/objects/tree_entry.h"

namespace zgit {

// Trees nested deeper than this are damaged or hostile.
constexpr int deepest_tree_nesting = 4096;

// Asked for each pair before it is processed (old or new may be null);
// false skips it and everything below it. `prefix` ends in "/" or is empty.
using tree_filter = bool (*)(void* user, substring prefix, tree_entry const* old_entry, tree_entry const* new_entry);

struct tree_walk {
    object_store* store = nullptr;
    lookup_cache* cache = nullptr;
    attributes* attribute_rules = nullptr;  // null: encodings stay 0
    std::atomic<bool> const* cancel = nullptr;
    error_log* errors = nullptr;
    tree_filter filter = nullptr;
    void* filter_user = nullptr;
};

// A zero id on either side stands for the empty tree. False, with an error
// logged, when a tree on the way cannot be read or nests too deep; false
// when cancelled. Either way the list may be partial.
bool compare_trees(tree_walk const& walk, string_buffer* prefix, oid const& old_tree, oid const& new_tree,
                   std::vector<change>* out);

// Every file below the tree as an addition.
bool list_tree(tree_walk const& walk, string_buffer* prefix, oid const& tree, std::vector<change>* out);

}  // namespace zgit
