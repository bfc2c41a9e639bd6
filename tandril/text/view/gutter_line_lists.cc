/*
 * Sorts the visible selection regions into lines to mark as caret lines and lines to mark as
 * selected.
 */
#include "tandril/text/view/gutter_line_lists.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"

bool shows_block_caret(TextBufferView const& view) { return view.style.block_caret != view.overwrite; }

gutter_line_lists selection_gutter_lines(TextBufferView const& view, SelectionRegion visible) {
    gutter_line_lists lists;
    bool const block = shows_block_caret(view);
    auto line_of = [&](int64_t point) {
        int64_t const start = line_begin(view, point);
        // Without wrapping the line's start serves as both ends.
        return gutter_line(start, view.style.word_wrap ? full_line_end(view, point) : start);
    };
    for (SelectionRegion const& r : view.selection()) {
        if (r.begin() > visible.end() || r.end() < visible.begin()) continue;
        if (r.empty()) {
            (view.style.highlight_line ? lists.carets : lists.selections).push_back(line_of(r.b));
        } else {
            // If a forward selection ends just after a line break, a block caret marks the line
            // before the break. A reversed one has its caret at the front, so `b` is used as it
            // is.
            int64_t const marked = block && r.a < r.b ? r.b - 1 : r.b;
            lists.selections.push_back(line_of(marked));
        }
    }
    return lists;
}
