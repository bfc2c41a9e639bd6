/*
 * Puts text in at the selection, either inserting or overwriting, one line at a time. Each piece
 * is placed in all regions, and any automatic indentation follows before the next piece, so later
 * lines land after the white space made for them. Tidying that white space and scrolling wait
 * until the whole text is in.
 */
#include "tandril/text/view/insert_text.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/replace_selection_text.h"
#include "tandril/text/view/scrolling.h"

namespace {

// Each piece ends just after a newline; the last may have none.
std::vector<u32substring> newline_pieces(u32substring text) {
    std::vector<u32substring> pieces;
    char32_t const* start = text.begin;
    for (char32_t const* p = text.begin; p != text.end; ++p) {
        if (*p != U'\n') continue;
        pieces.emplace_back(start, p + 1);
        start = p + 1;
    }
    // "a\nb" gives "a\n" and "b"; text ending in a newline adds no empty piece, and empty text
    // gives none at all.
    if (start != text.end) pieces.emplace_back(start, text.end);
    return pieces;
}

bool ends_with_newline(u32substring piece) { return !piece.empty() && piece.end[-1] == U'\n'; }

// A caret takes over the characters after it on its line, as many as the
// piece holds, but never the line break.
SelectionSet overwritten_regions(TextBufferView const& view, u32substring piece) {
    // The newline replaces no character, so "ab\n" takes over at most two.
    int64_t const reach = static_cast<int64_t>(piece.length()) - (ends_with_newline(piece) ? 1 : 0);
    SelectionSet regions;
    for (SelectionRegion region : view.selection()) {
        if (region.empty()) {
            int64_t const d = std::clamp<int64_t>(region.b, 0, view.buffer->size());
            // Typing "abc" at 10 on a line ending at 12 covers only 10 to 12. A region that isn't
            // empty is replaced as it stands.
            region = SelectionRegion(d, std::min(line_end(view, d), d + reach));
        }
        regions.add(region);
    }
    return regions;
}

void indent_new_lines(TextBufferView& view) {
    TextBuffer& buffer = *view.buffer;
    SelectionSet const carets = view.selection();
    std::vector<SelectionRegion> recorded;
    buffer.begin_batched_shift();
    // Works from the last caret back, so that the white space added at one doesn't shift the
    // positions in `carets` still to be used.
    for (size_t i = carets.size(); i-- > 0;) indent_new_line(view, carets[i].b, &recorded);
    buffer.end_batched_shift();
    add_automatic_regions(view, recorded);
}

void type_text(TextBufferView& view, u32substring text, bool overwrite) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer)) return;
    for (u32substring const piece : newline_pieces(text)) {
        // The selection is read again for every piece, because the previous piece and its
        // indentation have moved the carets.
        SelectionSet const regions = overwrite ? overwritten_regions(view, piece) : view.selection();
        replace_regions(view, regions, piece);
        if (ends_with_newline(piece) && buffer.auto_indent()) indent_new_lines(view);
    }
    // Left until after the loop, since the white space made for a new line may still be about to
    // receive the next piece.
    prune_automatic_white_space(view);
    reindent_automatic_white_space(view);
    if (!view.selection().empty()) show_view_selection(view, show_animated);
}

}  // namespace

void insert_text(TextBufferView& view, u32substring text) { type_text(view, text, false); }

void overwrite_text(TextBufferView& view, u32substring text) { type_text(view, text, true); }
