#pragma once
// The line diff's entry point: compares two texts line by line and delivers
// the changes as hunks or as unified-diff lines.

#include "core/line_diff/diff_input.h"
#include "core/line_diff/diff_output.h"

namespace zgit {

// With a hunk function in `config`, the hunks go to it and `output`'s line
// receiver is never called; otherwise the hunk headers and lines go to the
// line receiver. Two texts without a difference deliver nothing. 0 on
// success; -1 on an allocation failure, a failed comparison or a negative
// callback return (what was delivered before stays delivered).
int diff_lines(diff_text text1, diff_text text2, diff_params params, diff_output_config const& config,
               diff_output const& output);

}  // namespace zgit
