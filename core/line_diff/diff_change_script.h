#pragma once
// The change script of a marked pair: its change atoms in order, and their
// grouping into hunks.

#include <cstdint>

#include "core/line_diff/diff_array.h"
#include "core/line_diff/diff_file.h"
#include "core/line_diff/diff_output.h"

namespace zgit {

// False on an allocation failure.
bool diff_build_script(diff_pair const& pair, diff_array<diff_change>* script);

// The index of the last atom of the hunk that starts at atom `first`: atoms
// join while the unchanged lines between them are at most twice the context
// plus the inter-hunk context.
int64_t diff_hunk_end(diff_array<diff_change> const& script, int64_t first, diff_output_config const& config);

}  // namespace zgit
