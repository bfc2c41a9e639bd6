#pragma once
// The histogram comparison: the common region whose lines occur least often
// in file 1 splits the ranges, and the parts before and after it are
// compared the same way. Ranges whose common lines are all too frequent
// fall back to Myers.

#include <cstdint>

#include "core/line_diff/diff_file.h"

namespace zgit {

// Lines [line1, line1 + count1) of file 1 against [line2, line2 + count2)
// of file 2, numbered from 1. 0 on success; -1 on an allocation failure or
// when a bucket of the index would chain more than 64 classes.
int diff_histogram_range(diff_pair* pair, uint64_t flags, int64_t line1, int64_t count1, int64_t line2, int64_t count2);

}  // namespace zgit
