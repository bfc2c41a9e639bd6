#pragma once
// Loading a whole index: its entries, its cache tree and, for a split index,
// the shared index merged in. Everything is checked before it is believed;
// a load that fails yields no index at all.

#include <memory>
#include <vector>

#include "core/result.h"
#include "zgit/files/file_system.h"
#include "zgit/index/loaded_index.h"
#include "zgit/index/open_index.h"
#include "zgit/objects/object_store.h"

namespace zgit {

// `header` comes from open_index on the same folder. The main index's
// conflicts are appended to `conflicts`. The failures carry function
// "read_index" and file "index": "Failed to build index table", or, for a
// sparse index, why its folder entries could not be expanded through
// `objects` ("Sparse index not supported" without them).
result<std::unique_ptr<loaded_index>> read_index(index_header const& header, object_format format, bool ignore_case,
                                                 substring git_dir, file_system* fs, object_store* objects,
                                                 std::vector<index_conflict>* conflicts);

// The shared index's file name for a split index's link.
std::string shared_index_file_name(oid const& shared_id);

}  // namespace zgit
