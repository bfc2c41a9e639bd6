#pragma once
// The blob a work-tree path names inside a tree: the base the editor diffs
// a buffer against.

#include <atomic>

#include "core/substring.h"
#include "zgit/objects/lookup_cache.h"
#include "zgit/objects/object_store.h"

namespace zgit {

// Zero when the path is missing, names a folder, a link or a submodule,
// goes on below a file, or when cancelled.
oid find_blob_in_tree(object_store* store, lookup_cache* cache, substring path, oid const& tree,
                      std::atomic<bool> const* cancel);

}  // namespace zgit
