/*
 * Replaces each region by the indented block found for its anchor, and keeps the region where that
 * block is empty. The new selection is collected apart and set after the loop, which is still
 * reading the old one.
 */
#include "tandril/text/view/expand_to_indentation.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/indentation_level.h"
#include "tandril/text/view/line_helpers.h"

void expand_to_indentation(TextBufferView& view) {
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) {
        int64_t const anchor = region.a;
        int64_t const level = line_indentation_level(view, line_begin(view, anchor), false);
        // For a region with anchor 12 the level comes from the line holding 12, but the block is
        // looked up from 11; a caret uses 12 for both.
        SelectionRegion const block = indented_block(view, region.empty() ? anchor : anchor - 1, level);
        result.add(block.empty() ? region : block);
    }
    if (!result.empty()) view.edit_selection() = std::move(result);
}
