/*
 * Runs expand_to_tag on each region and sets the selection only if at least one changed its
 * bounds.
 */
#include "tandril/text/view/expand_to_tags.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/expand_to_tag.h"

void expand_to_tags(TextBufferView& view) {
    SelectionSet result;
    bool grew = false;
    for (SelectionRegion const& region : view.selection()) {
        SelectionRegion const tag = expand_to_tag(*view.buffer, region);
        if (tag.empty()) {
            result.add(region);
            continue;
        }
        // Compares begin and end, not anchor and caret, so a region that merely comes back turned
        // round does not count as grown.
        grew = grew || tag.begin() != region.begin() || tag.end() != region.end();
        result.add(tag);
    }
    if (grew) view.edit_selection() = std::move(result);
}
