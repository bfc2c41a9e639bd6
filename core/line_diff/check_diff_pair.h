#pragma once
// Checkers of the line diff's structures, for tests: each returns a
// description of the first broken invariant, or an empty string.

#include <string>

#include "core/line_diff/diff_array.h"
#include "core/line_diff/diff_file.h"
#include "core/line_diff/diff_input.h"
#include "core/line_diff/diff_output.h"

namespace zgit {

// The records tile each text; class ids are given in order of first
// appearance over file 1, then file 2, and lines share one exactly when they
// are equal under the flags; the marks have their zero sentinels; and the
// unchanged lines of the two files pair up in order with equal classes.
std::string check_diff_pair(diff_pair const& pair, diff_text text1, diff_text text2, diff_params params);

// Atoms ascend, never touch and are never empty.
std::string check_diff_script(diff_array<diff_change> const& script);

}  // namespace zgit
