/*
 * Inserts a copy of each region's text, or of a caret's whole line, behind the original, all in
 * one edit. Regions are handled front to back, and a running shift turns their old positions into
 * current ones.
 */
#include "tandril/text/view/duplicate_lines.h"

#include <string>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selected_lines.h"
#include "tandril/text/view/selection_helpers.h"

void duplicate_lines(TextBufferView& view) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer) || view.selection().empty()) return;
    edit_scope edit(view, "duplicate_line");
    SelectionSet const original = view.selection();
    // Emptied while the text changes; the new selection is built separately and put in at the end.
    view.edit_selection().clear();
    SelectionSet result;
    int64_t shift = 0;
    for (SelectionRegion region : original) {
        region.a += shift;
        region.b += shift;
        int64_t inserted = 0;
        if (region.empty()) {
            SelectionRegion const lines = selected_lines_region(view, region);
            std::u32string text = buffer.substr(lines);
            // A last line without a newline gets one in front of its copy: "ab" becomes "ab\nab",
            // and a caret at 1 moves by the 3 inserted characters to 4, the same column.
            if (text.empty() || text.back() != U'\n') text.insert(text.begin(), U'\n');
            inserted = buffer.insert(lines.end(), text, true, false);
        } else {
            inserted = buffer.insert(region.end(), buffer.substr(region), true, false);
        }
        shift += inserted;
        result.add(SelectionRegion(region.a + inserted, region.b + inserted, region.xpos));
    }
    view.edit_selection() = std::move(result);
    show_view_selection(view, 4);
}
