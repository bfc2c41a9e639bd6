#pragma once
// The "packed-refs" file: one "<hex id> <full name>" per line.

#include <vector>

#include "core/string_pool.h"
#include "core/substring.h"
#include "zgit/config/error_log.h"
#include "zgit/refs/ref_entry.h"

namespace zgit {

struct packed_ref_lists {
    std::vector<ref_entry> remotes;
    std::vector<ref_entry> heads;
    std::vector<ref_entry> tags;
};

// Lists in file order. Header and peeled ("^") lines and lines without a
// space are skipped; an empty line ends the file; one trailing CR of a line
// is dropped. Names outside the three lists, stash, notes and prefetch refs
// are logged and added to `errors` when given.
packed_ref_lists parse_packed_refs(substring text, string_pool* pool, error_log* errors);

}  // namespace zgit
