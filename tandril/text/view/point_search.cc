#include "tandril/text/view/point_search.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/character_stepping.h"
#include "tandril/text/view/point_classes.h"

using namespace point_class;

int64_t find_class(TextBufferView const& view, int64_t point, bool forward, uint32_t mask,
                   std::u32string_view separators, std::u32string_view sub_separators) {
    int64_t const size = view.buffer->size();
    int64_t q = std::clamp<int64_t>(point, 0, size);
    int64_t const limit = forward ? size : 0;
    while (q != limit) {
        q = forward ? step_forward(view, q) : step_backward(view, q);
        if (classify_point(view, q, separators, sub_separators) & mask) break;
    }
    return q;
}

int64_t find_class(TextBufferView const& view, int64_t point, bool forward, uint32_t mask) {
    return find_class(view, point, forward, mask, view.buffer->word_separators(), view.buffer->sub_word_separators());
}

SelectionRegion word_from_point(TextBufferView const& view, int64_t point) {
    int64_t const p = std::clamp<int64_t>(point, 0, view.buffer->size());
    uint32_t const classes = classify_point(view, p);
    if (classes & empty_line) return {p, p};
    if (classes & word_begin) return {p, find_class(view, p, true, word_end | line_end)};
    if (classes & word_end) return {find_class(view, p, false, word_begin | line_begin), p};
    uint32_t const boundaries = word_begin | word_end | punct_begin | punct_end | line_begin | line_end;
    return {find_class(view, p, false, boundaries), find_class(view, p, true, boundaries)};
}

SelectionRegion word_at_point_if_inside(TextBufferView const& view, int64_t point) {
    int64_t const p = std::clamp<int64_t>(point, 0, view.buffer->size());
    if (!(classify_point(view, p) & inside_word)) return {p, p};
    uint32_t const boundaries = word_begin | word_end | line_begin | line_end;
    return {find_class(view, p, false, boundaries), find_class(view, p, true, boundaries)};
}
