/*
 * Adds or removes one level of leading white space on the selected lines, as a single edit scope.
 * Indenting goes forwards, carrying a running shift from old positions to current ones, and builds
 * the new selection itself. Unindenting first gathers the distinct line starts and then erases
 * from the last one back.
 */
#include "tandril/text/view/indent_lines.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selection_helpers.h"

void indent_lines(TextBufferView& view, u32substring unit) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer))
        return;
    edit_scope edit(view, "indent");
    keep_selection_in_text(view);
    SelectionSet const old = view.selection();
    view.edit_selection() = SelectionSet();
    int64_t last_row = -1;
    // Characters inserted so far: an old position plus `shift` is its place in the changed text.
    // After two insertions of 4, old position 20 is at 28.
    int64_t shift = 0;
    SelectionSet indented;
    for (SelectionRegion const& region : old) {
        int64_t const g = region.begin() + shift;
        row_column const at = buffer.row_col(g);
        int64_t const line_start = g - at.column;
        int64_t on_first_line = 0;
        // Regions come in text order, so remembering the last row is enough to indent a line
        // holding several carets only once.
        if (at.row != last_row) {
            bool const empty_line = line_start >= buffer.size() || buffer.char_at(line_start) == '\n';
            // A caret on an empty line still gets its indentation; a selection starting on one
            // does not.
            if (region.empty() || !empty_line) {
                on_first_line = buffer.insert(line_start, unit, false, false);
                shift += on_first_line;
            }
            last_row = at.row;
        }
        for (int64_t q = region.begin() + 1; q < region.end(); ++q) {
            int64_t const p = q + shift;
            // Only line starts pass, and of those not the empty lines. The loop stops short of the
            // region's end, so a line the selection merely reaches is left alone.
            if (buffer.char_at(p - 1) != '\n' || buffer.char_at(p) == '\n')
                continue;
            shift += buffer.insert(p, unit, false, false);
            // Remembered so that a following region starting on this row doesn't indent it again.
            last_row = buffer.row_col(p).row;
        }
        // A selection from column 0 grows to include the new indentation, while anything else
        // moves along with its text. With a unit of 4, a selection 0 to 5 becomes 0 to 9, but a
        // caret at 0 goes to 4.
        bool const keeps_line_start = at.column == 0 && !region.empty();
        int64_t const start = keeps_line_start ? g : g + on_first_line;
        int64_t const end = region.empty() ? start : region.end() + shift;
        indented.add(region.a <= region.b ? SelectionRegion(start, end) : SelectionRegion(end, start));
    }
    view.edit_selection() = indented;
    show_view_selection(view, show_animated);
}

void unindent_lines(TextBufferView& view) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer))
        return;
    edit_scope edit(view, "unindent");
    SelectionSet const old = view.selection();
    std::vector<int64_t> line_starts;
    for (SelectionRegion const& region : old) {
        int64_t start = line_begin(view, region.begin());
        // A caret's own line counts though the range from its line start is
        // empty.
        int64_t const end = std::max(region.end(), start + 1);
        for (;;) {
            // Leaves out a line already listed for an earlier region, which keeps the list
            // ascending and each line erased from once.
            if (line_starts.empty() || line_starts.back() < start)
                line_starts.push_back(start);
            int64_t const next = full_line_end(view, start);
            // The first test ends the walk at the end of the text; the second leaves out a line
            // the region only ends at the start of.
            if (next == start || next >= end)
                break;
            start = next;
        }
    }
    int64_t const most = std::max<int64_t>(buffer.tab_size(), 1);
    buffer.begin_batched_shift();
    // Going backwards, an erasure never moves the line starts still to be handled.
    for (auto start = line_starts.rbegin(); start != line_starts.rend(); ++start) {
        int64_t length = 0;
        if (*start < buffer.size() && buffer.char_at(*start) == '\t')
            length = 1;
        else
            while (length < most && *start + length < buffer.size() && buffer.char_at(*start + length) == ' ')
                ++length;
        if (length == 0)
            continue;
        SelectionRegion leading(*start, *start + length);
        buffer.erase(leading);
    }
    buffer.end_batched_shift();
    show_selection(view, old, show_animated);
}
