#pragma once
// Running a line diff: preparing both texts and marking the changed lines
// of each with the algorithm the flags choose.

#include <cstdint>

#include "core/line_diff/diff_file.h"
#include "core/line_diff/diff_input.h"

namespace zgit {

// 0 with the marked pair in *pair; -1 after freeing everything.
int diff_run(diff_text text1, diff_text text2, diff_params params, diff_pair* pair);

// Compares lines [line1, line1 + count1) and [line2, line2 + count2),
// numbered from 1 and none of them empty, with Myers over just those lines,
// and copies the marks back. 0 on success, -1 on failure.
int diff_fall_back(diff_pair* pair, uint64_t flags, int64_t line1, int64_t count1, int64_t line2, int64_t count2);

}  // namespace zgit
