#pragma once
// Character differences inside changed lines: each code point is a line of
// its own for the line-diff engine, and the inline form merges close hunks
// and gives up on long or heavily rewritten ranges.

#include <vector>

#include "core/line_diff/line_hunk.h"
#include "core/u32substring.h"

namespace zgit {

// The raw hunks, unmerged. A failed comparison gives one hunk covering both
// sequences whole, unless they are equal.
std::vector<char_hunk> diff_code_points(u32substring old_text, u32substring new_text, diff_algorithm algorithm,
                                        bool ignore_whitespace);

// `threshold_mode` 0 or 1 picks how much change the result may show before
// it is replaced by one hunk over both sequences; any other mode never
// replaces it.
std::vector<char_hunk> inline_diff(u32substring old_text, u32substring new_text, diff_algorithm algorithm,
                                   bool ignore_whitespace, int threshold_mode);

}  // namespace zgit
