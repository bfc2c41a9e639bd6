/*
 * Widens a region to whole lines. A region that ends just after a newline ends with that line and
 * does not take in the next one.
 */
#include "tandril/text/view/selected_lines.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"

SelectionRegion selected_lines_region(TextBufferView const& view, SelectionRegion region) {
    int64_t const end = region.end();
    if (!region.empty() && end > 0 && end <= view.buffer->size() && view.buffer->char_at(end - 1) == U'\n') {
        return SelectionRegion(line_begin(view, region.begin()), end);
    }
    return full_line_region(view, region);
}

SelectionSet lines_of_region(TextBufferView const& view, SelectionRegion region) {
    int64_t const begin = line_begin(view, region.begin());
    int64_t end = region.end();
    bool const after_newline = end > 0 && end <= view.buffer->size() && view.buffer->char_at(end - 1) == U'\n';
    // A caret at a line's start also follows a newline but must still take its line: in "ab\ncd" a
    // caret at 3 has begin and end 3, so the end grows over "cd".
    if (end == begin || !after_newline) end = full_line_end(view, end);
    return view.buffer->split_by_newlines(SelectionRegion(begin, end));
}
