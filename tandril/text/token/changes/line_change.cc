/*
 * Smooths the line kinds in place in three passes: the first settles neighbouring lines that share
 * an inserted break, the other two spread `modified` through adjoining break kinds.
 */
#include "tandril/text/token/changes/line_change.h"

#include "tandril/text/token/selection/selection_set.h"

namespace {

bool is_break_kind(LineChange k) {
    return k == LineChange::break_inserted_before || k == LineChange::break_inserted_after ||
           k == LineChange::line_inserted;
}

}  // namespace

void smooth_line_changes(std::vector<LineChange>* kinds, SelectionSet const& lines) {
    std::vector<LineChange>& k = *kinds;
    size_t const count = k.size();
    for (size_t j = 1; j < count; ++j) {
        bool const after_whole_line =
            k[j - 1] == LineChange::line_inserted && k[j] == LineChange::break_inserted_after;
        bool const after_break =
            k[j - 1] == LineChange::break_inserted_after && k[j] == LineChange::break_inserted_before;
        if (after_whole_line || after_break) {
            k[j] = LineChange::modified;
            // An empty upper line hands its mark to the line below: kinds {3, 2} become {0, 2},
            // but {3, 1} when it has text.
            if (j - 1 < lines.size() && lines[j - 1].empty()) {
                k[j - 1] = LineChange::unchanged;
                k[j] = LineChange::break_inserted_before;
            }
        }
    }
    // Down first, then up, so a run of break kinds on either side joins: {4, 1, 4} becomes {4, 1,
    // 1}, then {1, 1, 1}.
    for (size_t j = 1; j < count; ++j) {
        if (k[j - 1] == LineChange::modified && is_break_kind(k[j]))
            k[j] = LineChange::modified;
    }
    for (size_t j = count; j-- > 1;) {
        if (k[j] == LineChange::modified && is_break_kind(k[j - 1]))
            k[j - 1] = LineChange::modified;
    }
}
