/*
 * Joins lines in two passes inside one edit. The first pass works out which lines the selection
 * concerns and replaces each line break, with the blanks around it, from the last line back to the
 * first. The second pass reads the selection again, as it stands after the joins, and strips
 * blanks from the ends of its lines. Each pass makes its changes within its own batched shift, and
 * the first batch is ended before the second pass begins.
 */
#include "tandril/text/view/join_lines.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

// The lines to join with their next: an empty region's line (its caret
// moved to the line's end), the lines of a region but its last, or the one
// line of a region within a line.
std::vector<SelectionRegion> lines_to_join(TextBufferView& view) {
    TextBuffer const& buffer = *view.buffer;
    SelectionSet const& selection = view.selection();
    std::vector<SelectionRegion> concerned;
    SelectionSet moved;
    bool any_empty = false;
    for (SelectionRegion const& region : selection) {
        if (region.empty()) {
            // A lone caret goes to its line's end, so it sits where the join takes place rather
            // than in the middle of the line.
            int64_t const end = line_end(view, region.b);
            moved.add(SelectionRegion(end, end));
            concerned.push_back(line_region(view, SelectionRegion(end, end)));
            any_empty = true;
            continue;
        }
        moved.add(region);
        int64_t const first = line_begin(view, region.begin());
        int64_t const last = line_begin(view, region.end());
        if (first == last) {
            concerned.push_back(line_region(view, SelectionRegion(first, first)));
        } else {
            // Lines from the first to the one before the last.
            concerned.push_back(line_region(view, SelectionRegion(first, last - 1)));
        }
    }
    // Replaced only after the loop, which is still walking the selection by reference. Non-empty
    // regions were added to the new set too, so they are kept.
    if (any_empty) view.edit_selection() = std::move(moved);
    std::vector<SelectionRegion> lines;
    for (SelectionRegion const& region : concerned) {
        SelectionSet const split = buffer.split_by_newlines(region);
        lines.insert(lines.end(), split.begin(), split.end());
    }
    // Two regions may concern the same line. Sorting brings the repeats together for unique to
    // drop, as a second join of one line would swallow a further line break.
    std::sort(lines.begin(), lines.end(),
              [](SelectionRegion const& x, SelectionRegion const& y) { return x.begin() < y.begin(); });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](SelectionRegion const& x, SelectionRegion const& y) { return x.begin() == y.begin(); }),
                lines.end());
    return lines;
}

void join_with_next(TextBuffer& buffer, SelectionRegion const& line) {
    // The line's end is its newline, so an end at the text's size means there is no next line to
    // join.
    int64_t const end = line.end();
    if (end >= buffer.size()) return;
    // The gap runs from the blanks before the newline to those after it. In "a  \n  b" the newline
    // is at 3, f falls to 1 and g rises to 6, leaving "a b".
    int64_t f = end;
    while (f > line.begin() && is_blank(buffer.char_at(f - 1))) --f;
    int64_t g = end + 1;
    while (g < buffer.size() && is_blank(buffer.char_at(g))) ++g;
    // Zero stands for the missing neighbour at either end of the text and matches no bracket.
    char32_t const before = f > 0 ? buffer.char_at(f - 1) : 0;
    char32_t const after = g < buffer.size() ? buffer.char_at(g) : 0;
    bool const bracket = before == U'(' || before == U'[' || before == U'{' || after == U')' || after == U']' ||
                         after == U'}';
    SelectionRegion gap(f, g);
    if (bracket) {
        buffer.erase(gap);
    } else {
        buffer.replace(gap, U" ", true);
    }
}

// A join with an empty or blank line leaves its one space at the end of the line, and this removes
// it.
void trim_selected_line_ends(TextBufferView& view) {
    TextBuffer& buffer = *view.buffer;
    std::vector<SelectionRegion> lines;
    for (SelectionRegion const& region : view.selection()) {
        SelectionSet const split = buffer.split_by_newlines(line_region(view, region));
        lines.insert(lines.end(), split.begin(), split.end());
    }
    buffer.begin_batched_shift();
    int64_t previous = -1;
    for (size_t i = lines.size(); i-- > 0;) {
        SelectionRegion const& line = lines[i];
        // Several regions can give the same line. Its stored end is out of date once blanks were
        // erased, so a repeat must be skipped.
        if (line.begin() == previous) continue;
        previous = line.begin();
        int64_t blank = line.end();
        while (blank > line.begin() && is_blank(buffer.char_at(blank - 1))) --blank;
        SelectionRegion trailing(blank, line.end());
        if (!trailing.empty()) buffer.erase(trailing);
    }
    buffer.end_batched_shift();
}

}  // namespace

void join_lines(TextBufferView& view) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer) || view.selection().empty()) return;
    edit_scope edit(view, "join_lines");
    std::vector<SelectionRegion> const lines = lines_to_join(view);
    buffer.begin_batched_shift();
    // Going backwards keeps the positions of the lines still to be joined valid.
    for (size_t i = lines.size(); i-- > 0;) join_with_next(buffer, lines[i]);
    buffer.end_batched_shift();
    trim_selected_line_ends(view);
}
