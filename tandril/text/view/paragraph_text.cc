/*
 * Answers line questions from its own UTF-32 copy by scanning for newlines, clamping positions
 * first. Only matches goes back to the buffer, which therefore has to outlive this object.
 */
#include "tandril/text/view/paragraph_text.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer.h"

paragraph_text::paragraph_text(TextBuffer& buffer) : buffer_(&buffer), text_(buffer.text()) {}

std::u32string_view paragraph_text::substr(SelectionRegion region) const {
    int64_t const first = std::clamp<int64_t>(region.begin(), 0, size());
    int64_t const last = std::clamp<int64_t>(region.end(), 0, size());
    return std::u32string_view(text_).substr(static_cast<size_t>(first), static_cast<size_t>(last - first));
}

int64_t paragraph_text::line_begin(int64_t point) const {
    point = std::clamp<int64_t>(point, 0, size());
    while (point > 0 && text_[point - 1] != '\n') --point;
    return point;
}

int64_t paragraph_text::line_end(int64_t point) const {
    point = std::clamp<int64_t>(point, 0, size());
    // The search includes the point itself, so a point on a newline is its own line's end.
    size_t const newline = text_.find('\n', static_cast<size_t>(point));
    return newline == std::u32string::npos ? size() : static_cast<int64_t>(newline);
}

int64_t paragraph_text::full_line_end(int64_t point) const {
    int64_t const end = line_end(point);
    // In "ab\ncd" points 0 to 2 give 3, and the last line gives 5, the size.
    return end < size() ? end + 1 : end;
}

bool paragraph_text::matches(int64_t point, substring selector) const { return buffer_->match_selector(point, selector); }
