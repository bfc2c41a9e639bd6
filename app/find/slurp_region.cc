/*
 * Resolves the last selection region to text, looking up a word only for a caret.
 */
#include "app/find/slurp_region.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/point_search.h"

slurped slurp_region(TextBufferView const& view) {
    SelectionSet const& selection = view.selection();
    if (selection.empty()) return {SelectionRegion(0, 0), false};
    SelectionRegion const last = selection.regions().back();
    // Returned as it stands, so a backward selection stays backward.
    if (!last.empty()) return {last, false};
    SelectionRegion const word = word_from_point(view, last.b);
    return {SelectionRegion(word.begin(), word.end()), true};
}
