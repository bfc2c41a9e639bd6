/*
 * Erases the view's regions from the last to the first, so that each erasure leaves the positions
 * still to come valid. The second function wraps this in an edit of its own.
 */
#include "tandril/text/view/erase_selection.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/scrolling.h"

void erase_selection(TextBufferView& view) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer)) return;
    SelectionSet const regions = view.selection();
    buffer.begin_batched_shift();
    // Done before any text goes, while the regions still match the buffer's positions.
    for (SelectionRegion const& region : regions) buffer.erase_empty_phantoms_inside(region);
    for (size_t i = regions.size(); i-- > 0;) {
        SelectionRegion erased = regions[i];
        buffer.erase(erased);
    }
    buffer.end_batched_shift();
}

void erase_selection_in_edit(TextBufferView& view) {
    if (refuses_text_operations(*view.buffer)) return;
    {
        // The inner block ends the edit before the view scrolls to the resulting selection.
        edit_scope edit(view, "");
        erase_selection(view);
    }
    show_view_selection(view, show_animated);
}
