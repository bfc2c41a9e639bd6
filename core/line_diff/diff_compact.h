#pragma once
// Compaction: sliding each run of changed lines over interchangeable
// neighbours so that ambiguous insertions and deletions end as low as they
// can, unless they can line up with a change in the other file.

#include <cstdint>

#include "core/line_diff/diff_file.h"

namespace zgit {

// Compacts the marks of `file` against `other`, the other file of its pair.
// `flags` are the diff's; none of them changes the compaction.
int diff_compact(diff_file* file, diff_file* other, uint64_t flags);

}  // namespace zgit
