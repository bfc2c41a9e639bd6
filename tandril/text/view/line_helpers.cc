/*
 * Finds line boundaries around text positions and measures indentation. The line functions bring
 * the position into the text first and then ask the buffer, so callers may pass positions outside
 * it. The two white space functions work on plain character ranges and need no view.
 */
#include "tandril/text/view/line_helpers.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// The text's size is itself a valid position: with 10 characters, -3 becomes 0 and 14 becomes 10.
int64_t clamped(TextBufferView const& view, int64_t point) { return std::clamp<int64_t>(point, 0, view.buffer->size()); }

}  // namespace

int64_t line_begin(TextBufferView const& view, int64_t point) { return view.buffer->line_start(clamped(view, point)); }

int64_t line_end(TextBufferView const& view, int64_t point) { return view.buffer->line_end(clamped(view, point)); }

int64_t full_line_end(TextBufferView const& view, int64_t point) {
    return view.buffer->full_line_end(clamped(view, point));
}

bool is_line_begin(TextBufferView const& view, int64_t point) { return view.buffer->is_line_start(clamped(view, point)); }

// A region that ends right at a line's beginning takes in that line as well.
SelectionRegion line_region(TextBufferView const& view, SelectionRegion region) {
    return {line_begin(view, region.begin()), line_end(view, region.end())};
}

SelectionRegion full_line_region(TextBufferView const& view, SelectionRegion region) {
    return {line_begin(view, region.begin()), full_line_end(view, region.end())};
}

char32_t const* leading_white_space(char32_t const* first, char32_t const* last) {
    return std::find_if(first, last, [](char32_t c) { return c != ' ' && c != '\t'; });
}

int64_t indentation_width(char32_t const* first, char32_t const* last, int64_t tab_size) {
    // At least 1, as the size is divided by below. With a size of 4, two spaces, a tab and a space
    // count 2, then 4, then 5.
    int64_t const tab = std::max<int64_t>(tab_size, 1);
    int64_t columns = 0;
    for (char32_t const* p = first; p != leading_white_space(first, last); ++p)
        columns = *p == ' ' ? columns + 1 : (columns / tab + 1) * tab;
    return columns;
}
