/*
 * Both commands collect the marked regions afresh from the buffer and leave the choice of target
 * to the shared region navigation.
 */
#include "tandril/text/view/misspelling_navigation.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/region_navigation.h"

namespace {

SelectionSet misspellings(TextBufferView const& view) {
    SelectionSet regions;
    view.buffer->misspelled_regions(&regions);
    return regions;
}

}  // namespace

bool has_misspellings(TextBufferView const& view) { return view.buffer->misspelled_count() > 0; }

void next_misspelling(TextBufferView& view) {
    // Opened first, so that the selection change falls within the named edit, which ends on
    // return.
    edit_scope edit(view, "next_misspelling");
    goto_next_region(view, misspellings(view));
}

void prev_misspelling(TextBufferView& view) {
    edit_scope edit(view, "prev_misspelling");
    goto_previous_region(view, misspellings(view));
}
