/*
 * Looks up the word at each end of a region and selects from the first to the last, with all that
 * lies between. For a caret both lookups use the same point.
 */
#include "tandril/text/view/expand_to_words.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/point_search.h"

void expand_to_words(TextBufferView& view) {
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) {
        SelectionRegion const first = word_from_point(view, region.begin());
        SelectionRegion const last = word_from_point(view, region.end());
        result.add(first.cover(last));
    }
    if (!result.empty()) view.edit_selection() = std::move(result);
}
