/*
 * Looks for the brackets around a lone caret within a bounded distance and lets the view's style
 * decide whether the pair is shown.
 */
#include "tandril/text/view/bracket_highlight.h"

#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

constexpr int64_t bracket_distance = 4000;

}  // namespace

SelectionRegion bracket_highlight(TextBufferView& view) {
    SelectionRegion const none(-1, -1);
    SelectionSet const& selection = view.selection();
    if (!view.style.match_brackets || selection.size() != 1 || !selection[0].empty()) return none;
    int64_t const c = selection[0].b;
    TextBuffer& buffer = *view.buffer;
    SelectionRegion const pair = buffer.find_enclosing_brackets(c, buffer.bracket_mask(), bracket_distance);
    if (pair.empty()) return none;
    if (view.style.match_brackets_content) return pair;
    int64_t const open = pair.begin(), close_end = pair.end();
    // For a pair from 10 to 20 the closing bracket is at 19, so carets at 10, 11, 19 and 20 count
    // and one at 15 does not.
    bool const at_an_end = c == open || c == open + 1 || c == close_end || c == close_end - 1;
    return at_an_end ? pair : none;
}
