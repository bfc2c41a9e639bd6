#pragma once
// Myers' O(ND) comparison over the effective lines of a prepared pair, with
// the cost cut-offs that bound it on large, very different texts.

#include "core/line_diff/diff_file.h"

namespace zgit {

// Marks the changed lines of both files; `minimal` takes no heuristic cut.
// 0 on success, -1 on an allocation failure.
int diff_myers(diff_pair* pair, bool minimal);

}  // namespace zgit
