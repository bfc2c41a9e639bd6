/*
 * Reads the change marks of a pair into atoms of adjacent changed lines, then finds which nearby
 * atoms share a hunk.
 */
#include "core/line_diff/diff_change_script.h"

#include <algorithm>

namespace zgit {
namespace {

// The marks read as unchanged outside the file.
bool changed_at(diff_file const& f, int64_t line) { return line >= 0 && line < f.line_count() && f.changed[line]; }

}  // namespace

bool diff_build_script(diff_pair const& pair, diff_array<diff_change>* script) {
    *script = diff_array<diff_change>();
    // Walks from the ends, so the atoms come last first.
    for (int64_t i1 = pair.file1.line_count(), i2 = pair.file2.line_count(); i1 >= 0 || i2 >= 0; --i1, --i2) {
        // Once the runs are consumed, i1 - 1 and i2 - 1 are a matched unchanged pair, which the
        // loop's step passes over together.
        if (changed_at(pair.file1, i1 - 1) || changed_at(pair.file2, i2 - 1)) {
            int64_t const l1 = i1, l2 = i2;
            while (changed_at(pair.file1, i1 - 1)) --i1;
            while (changed_at(pair.file2, i2 - 1)) --i2;
            if (!script->push_back({i1, i2, l1 - i1, l2 - i2})) return false;
        }
    }
    std::reverse(script->data(), script->data() + script->size());
    return true;
}

int64_t diff_hunk_end(diff_array<diff_change> const& script, int64_t first, diff_output_config const& config) {
    // With 3 context lines and no inter-hunk lines, a gap of 6 joins two atoms and a gap of 7
    // splits them.
    int64_t const max_gap = 2 * config.context_lines + config.inter_hunk_context_lines;
    int64_t last = first;
    while (last + 1 < script.size() && script[last + 1].start1 - (script[last].start1 + script[last].count1) <= max_gap)
        ++last;
    return last;
}

}  // namespace zgit
