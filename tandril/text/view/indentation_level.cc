/*
 * Measures leading white space in tab-size units and uses that to find the run of lines around a
 * point that are indented deeply enough. Blank lines borrow the level of the next line with text,
 * so they don't split a block.
 */
#include "tandril/text/view/indentation_level.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"

int64_t line_indentation_level(TextBufferView const& view, int64_t point, bool skip_blank_lines) {
    TextBuffer const& buffer = *view.buffer;
    int64_t const size = buffer.size();
    if (point < 0 || point >= size)
        return 0;
    int64_t const tab = std::max<int64_t>(buffer.tab_size(), 1);
    int64_t columns = 0;
    for (int64_t p = point; p < size; ++p) {
        char32_t const c = buffer.char_at(p);
        if (c == ' ') {
            ++columns;
        } else if (c == '\t') {
            // Moves to the next tab stop: with a tab size of 4, column 2 goes to 4, and column 4
            // to 8.
            columns = (columns / tab + 1) * tab;
        } else if (c == '\n') {
            // The white space of a blank line is forgotten before going on to the next line or
            // stopping with 0.
            columns = 0;
            if (!skip_blank_lines)
                break;
        } else {
            break;
        }
    }
    // Rounds up: with a tab size of 4, 5 columns make level 2.
    return (columns + tab - 1) / tab;
}

int64_t indentation_level(TextBufferView const& view, int64_t point) {
    return line_indentation_level(view, line_begin(view, point), true);
}

SelectionRegion indented_block(TextBufferView const& view, int64_t point, int64_t level) {
    TextBuffer const& buffer = *view.buffer;
    int64_t const size = buffer.size();
    int64_t const s = line_begin(view, std::clamp<int64_t>(point, 0, size));
    if (level == -1)
        level = line_indentation_level(view, s, true);
    // Every line is at least at level 0, so going on would take in the whole text.
    if (level == 0)
        return {s, s};
    int64_t first = s;
    while (first > 0) {
        int64_t const above = line_begin(view, first - 1);
        if (line_indentation_level(view, above, true) < level)
            break;
        first = above;
    }
    int64_t last = s;
    // Stops at the line that reaches the end of the text, as no further line start lies before
    // `size`.
    while (full_line_end(view, last) < size) {
        int64_t const below = full_line_end(view, last);
        if (line_indentation_level(view, below, true) < level)
            break;
        last = below;
    }
    return {first, full_line_end(view, last)};
}
