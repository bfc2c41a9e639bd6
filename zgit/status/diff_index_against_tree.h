#pragma once
// What is staged: the index against a tree (in practice HEAD's), walked side
// by side in path order. A folder whose cached tree id equals the tree's is
// passed over without reading it.

#include <vector>

#include "zgit/config/error_log.h"
#include "zgit/index/loaded_index.h"
#include "zgit/objects/change.h"
#include "zgit/objects/lookup_cache.h"
#include "zgit/objects/object_store.h"

namespace zgit {

// Changes in the order the walk meets them. An all-zero tree id (no commit
// yet) stages every entry as added. A tree that cannot be read gives nothing
// for its folder and one entry in `errors`. Conflicted paths and
// intent-to-add entries never appear.
std::vector<change> diff_index_against_tree(object_store* store, lookup_cache* cache, loaded_index const& index,
                                            oid const& tree_id, error_log* errors);

}  // namespace zgit
