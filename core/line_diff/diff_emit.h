#pragma once
// Delivering a change script: one call of the hunk function per hunk, or the
// hunks as unified-diff lines.

#include "core/line_diff/diff_array.h"
#include "core/line_diff/diff_file.h"
#include "core/line_diff/diff_output.h"

namespace zgit {

// 0 on success, -1 when a callback returned a negative value.
int diff_emit_hunks(diff_array<diff_change> const& script, diff_output_config const& config, void* priv);
int diff_emit_unified(diff_pair const& pair, diff_array<diff_change> const& script, diff_output_config const& config,
                      diff_output const& output);

}  // namespace zgit
