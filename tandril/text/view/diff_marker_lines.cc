#include "tandril/text/view/diff_marker_lines.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/selected_lines.h"

namespace {

// The whole lines of the changed lines holding the point, or an empty
// region at -1 when the point's line and its neighbours are unchanged.
SelectionRegion hunk_lines_at(TextBufferView const& view, int64_t point) {
    for (SelectionRegion const& hunk : view.buffer->hunks(SelectionRegion(point, point))) {
        SelectionRegion const lines = selected_lines_region(view, hunk);
        if (lines.begin() <= point && point < lines.end()) return lines;
    }
    return SelectionRegion(-1, -1);
}

}  // namespace

diff_marker_lines mark_visible_diff_lines(TextBufferView const& view, SelectionRegion visible) {
    TextBuffer const& buffer = *view.buffer;
    int64_t const size = buffer.size();
    SelectionSet lines = lines_of_region(view, visible);
    diff_marker_lines result;
    if (lines.empty()) return result;
    int64_t const first_start = lines[0].begin();
    result.first_row = buffer.row_col(first_start).row;

    // Upwards over hunks that hold the line before the first visible one.
    int64_t top = first_start;
    while (top > 0) {
        SelectionRegion const hunk = hunk_lines_at(view, top - 1);
        if (hunk.a < 0 || hunk.begin() >= top) break;
        top = hunk.begin();
    }
    bool const extended_up = top < first_start;
    if (extended_up) lines.add(SelectionRegion(top, first_start - 1));

    // Downwards over hunks that hold the line after the last visible one.
    int64_t const last_end = lines[lines.size() - 1].end();
    int64_t const after = last_end < size ? last_end + 1 : size;
    int64_t bottom = after;
    while (bottom < size) {
        SelectionRegion const hunk = hunk_lines_at(view, bottom);
        if (hunk.a < 0 || hunk.end() <= bottom) break;
        bottom = hunk.end();
    }
    if (bottom > after) lines.add(SelectionRegion(after, line_end(view, bottom - 1)));

    if (visible.end() >= size && lines[lines.size() - 1].end() != size) lines.add(SelectionRegion(size, size));

    std::vector<LineChange> const kinds = buffer.change_tracker().line_change_kinds(lines);
    // The visible lines, the one stretched below them and the empty text end
    // follow each other row by row: their rows need no lookup.
    size_t const skipped = extended_up ? 1 : 0;
    for (size_t i = skipped; i < lines.size() && i < kinds.size(); ++i) {
        result.markers.push_back(static_cast<uint32_t>(kinds[i]));
        result.lines.push_back(lines[i]);
        result.rows.push_back(result.first_row + static_cast<int64_t>(i - skipped));
    }
    return result;
}
