/*
 * Cuts the selection down to its first region inside an edit scope and scrolls to it; an empty
 * selection returns before the scope opens.
 */
#include "tandril/text/view/single_selection.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/scrolling.h"

void single_selection(TextBufferView& view) {
    if (view.selection().empty()) return;
    edit_scope edit(view, "single_selection");
    SelectionRegion const first = view.selection()[0];
    view.edit_selection() = SelectionSet(first);
    show_region(view, first, show_centered | show_animated);
}
