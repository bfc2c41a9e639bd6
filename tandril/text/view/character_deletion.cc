#include "tandril/text/view/character_deletion.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/character_stepping.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/erase_selection.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

bool blank_between(TextBuffer const& buffer, int64_t first, int64_t last) {
    for (int64_t p = first; p < last; ++p)
        if (!is_blank(buffer.char_at(p))) return false;
    return true;
}

bool tab_stop_mode(TextBuffer const& buffer, bool to_tab_stop) {
    return to_tab_stop && buffer.translate_tabs_to_spaces() && buffer.use_tab_stops();
}

// Left: only blanks between the line start and the caret. Right: up to and
// including the character after the caret.
bool every_caret_in_indentation(TextBufferView const& view, bool forward) {
    TextBuffer const& buffer = *view.buffer;
    for (SelectionRegion const& caret : view.selection()) {
        int64_t const a = std::min(caret.b, buffer.size());
        int64_t const last = forward ? std::min(a + 1, buffer.size()) : a;
        if (!blank_between(buffer, line_begin(view, a), last)) return false;
    }
    return true;
}

int64_t tab_size_of(TextBuffer const& buffer) { return std::max<int64_t>(buffer.tab_size(), 1); }

void erase_range(TextBuffer& buffer, int64_t first, int64_t last) {
    SelectionRegion range(first, last);
    buffer.erase(range);
}

// The start of what backspace at `a` removes in tab-stop mode.
int64_t tab_stop_before(TextBufferView const& view, int64_t a) {
    TextBuffer const& buffer = *view.buffer;
    int64_t const column = buffer.row_col(a).column;
    int64_t const p = step_backward(view, a);
    if (column < 1 || p != a - 1) return p;
    int64_t const tab = tab_size_of(buffer);
    int64_t count = column % tab;
    if (count == 0) count = tab;
    int64_t first = a;
    while (first > a - count && buffer.char_at(first - 1) == U' ') --first;
    return first == a ? p : first;
}

// The end of what delete at `a` removes in tab-stop mode.
int64_t tab_stop_after(TextBufferView const& view, int64_t a) {
    TextBuffer const& buffer = *view.buffer;
    int64_t const n = step_forward(view, a);
    if (n != a + 1) return n;
    int64_t const tab = tab_size_of(buffer);
    int64_t const count = tab - buffer.row_col(a).column % tab;
    int64_t last = a;
    while (last < a + count && last < buffer.size() && buffer.char_at(last) == U' ') ++last;
    return last == a ? n : last;
}

void delete_at_carets(TextBufferView& view, bool forward, bool to_tab_stop) {
    TextBuffer& buffer = *view.buffer;
    bool const by_tab_stop = tab_stop_mode(buffer, to_tab_stop) && every_caret_in_indentation(view, forward);
    // The ranges are measured on the text as it is, before any erasure.
    std::vector<SelectionRegion> ranges;
    for (SelectionRegion const& caret : view.selection()) {
        int64_t const a = caret.b;
        if (a > buffer.size()) continue;
        if (forward)
            ranges.emplace_back(a, by_tab_stop ? tab_stop_after(view, a) : step_forward(view, a));
        else
            ranges.emplace_back(by_tab_stop ? tab_stop_before(view, a) : step_backward(view, a), a);
    }
    // Steps from neighbouring carets can overlap (a caret inside a combining
    // sequence, or spaces to one tab stop); a range never reaches into the
    // one erased after it, which would take text beyond both.
    int64_t limit = buffer.size();
    buffer.begin_batched_shift();
    for (size_t i = ranges.size(); i-- > 0;) {
        int64_t const first = ranges[i].a;
        int64_t const last = std::min(ranges[i].b, limit);
        if (first >= last) continue;
        erase_range(buffer, first, last);
        limit = first;
    }
    buffer.end_batched_shift();
}

bool any_non_empty(SelectionSet const& selection) {
    return std::any_of(selection.begin(), selection.end(), [](SelectionRegion const& r) { return !r.empty(); });
}

void delete_character(TextBufferView& view, bool forward, bool to_tab_stop) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer)) return;
    keep_selection_in_text(view);
    if (any_non_empty(view.selection())) {
        erase_selection(view);
    } else {
        if (!forward)
            for (SelectionRegion const& caret : view.selection()) buffer.erase_empty_phantoms_at(caret.b);
        delete_at_carets(view, forward, to_tab_stop);
    }
    prune_automatic_white_space(view);
    reindent_automatic_white_space(view);
    if (!view.selection().empty()) show_view_selection(view, show_animated);
}

}  // namespace

void left_delete(TextBufferView& view, bool to_tab_stop) { delete_character(view, false, to_tab_stop); }

void right_delete(TextBufferView& view, bool to_tab_stop) { delete_character(view, true, to_tab_stop); }
