#pragma once
// The patience comparison: lines that occur once in each range anchor the
// diff along their longest increasing sequence, and the gaps between the
// anchors are compared the same way.

#include <cstdint>

#include "core/line_diff/diff_file.h"

namespace zgit {

// Lines [line1, line1 + count1) of file 1 against [line2, line2 + count2)
// of file 2, numbered from 1. 0 on success, -1 on failure.
int diff_patience_range(diff_pair* pair, uint64_t flags, int64_t line1, int64_t count1, int64_t line2, int64_t count2);

}  // namespace zgit
