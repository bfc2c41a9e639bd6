/*
 * Runs the comparison on a local pair, compacts each side against the other, turns the result into
 * a change script and hands that to one of two emitters.
 */
#include "core/line_diff/diff_lines.h"

#include "core/line_diff/diff_change_script.h"
#include "core/line_diff/diff_compact.h"
#include "core/line_diff/diff_emit.h"
#include "core/line_diff/diff_run.h"

namespace zgit {

int diff_lines(diff_text text1, diff_text text2, diff_params params, diff_output_config const& config,
               diff_output const& output) {
    // Lives on this frame, so the early returns need no cleanup.
    diff_pair pair;
    if (diff_run(text1, text2, params, &pair) < 0) return -1;
    diff_compact(&pair.file1, &pair.file2, params.flags);
    diff_compact(&pair.file2, &pair.file1, params.flags);
    diff_array<diff_change> script;
    if (!diff_build_script(pair, &script)) return -1;
    if (config.hunk_function) return diff_emit_hunks(script, config, output.priv);
    return diff_emit_unified(pair, script, config, output);
}

}  // namespace zgit
