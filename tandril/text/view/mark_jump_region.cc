/*
 * Adds the region to one named set of the view, or to two, beside what they hold.
 */
#include "tandril/text/view/mark_jump_region.h"

#include "tandril/text/token/buffer/text_buffer_view.h"

void mark_jump_region(TextBufferView& view, SelectionRegion region, bool also_last) {
    view.regions()[region_key_jump_ignore_selection].regions.add(region);
    if (also_last) view.regions()[region_key_jump_last_ignored].regions.add(region);
}
