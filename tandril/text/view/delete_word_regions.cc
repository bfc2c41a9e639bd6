/*
 * Works out what a word deletion would remove, without changing the buffer. Each caret picks a set
 * of boundary classes from the two characters on its side, then walks until a position has one of
 * them or the text ends.
 */
#include "tandril/text/view/delete_word_regions.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/point_classes.h"

namespace {

using namespace point_class;

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

uint32_t stop_mask(TextBuffer const& buffer, int64_t f, bool forward, bool sub_words) {
    char32_t const first = forward ? buffer.char_at(f) : buffer.char_at(f - 1);
    char32_t const second = forward ? buffer.char_at(f + 1) : buffer.char_at(f - 2);
    // Two blanks in a row count as a run of white space and are removed up to the text beyond; a
    // single blank goes together with the word after it. Going forward, a caret behind the "a" of
    // "a  b" stops before the "b", but in "a b" it stops after the "b".
    if (is_blank(first) && is_blank(second))
        return forward ? (word_begin | punct_begin | line_end) : (word_end | punct_end | line_begin);
    if (forward) return word_end | punct_end | line_begin | (sub_words ? sub_word_end : 0);
    return word_begin | punct_begin | line_begin | line_end | (sub_words ? sub_word_begin : 0);
}

// Character by character, not by the view's stepping.
int64_t reached(TextBufferView const& view, int64_t f, bool forward, uint32_t mask) {
    int64_t const limit = forward ? view.buffer->size() : 0;
    int64_t const step = forward ? 1 : -1;
    // The caret's own position is not tested, so one that already stands on a boundary still moves
    // at least one character.
    for (int64_t p = f + step; p != limit; p += step)
        if (classify_point(view, p) & mask) return p;
    return limit;
}

}  // namespace

SelectionSet delete_word_regions(TextBufferView& view, bool forward, bool sub_words) {
    TextBuffer const& buffer = *view.buffer;
    SelectionSet const& selection = view.selection();
    SelectionSet result;
    for (size_t i = selection.size(); i-- > 0;) {
        SelectionRegion const region = selection[i];
        if (!region.empty()) {
            result.add(region);
            continue;
        }
        int64_t const f = std::clamp<int64_t>(region.b, 0, buffer.size());
        bool const at_limit = forward ? f == buffer.size() : f == 0;
        if (at_limit) {
            // With nothing to delete on this side, the caret is added as an empty region.
            // Returning early also means that stop_mask has a character next to the caret to read.
            result.add(SelectionRegion(f, f));
            continue;
        }
        result.add(SelectionRegion(f, reached(view, f, forward, stop_mask(buffer, f, forward, sub_words))));
    }
    return result;
}
