/*
 * Picks the first candidate that is not already covered by the region: the contents between the
 * matched tags, then the element with its tags, then the contents from a second, wider match. The
 * horizontal position of the region is carried into each result.
 */
#include "tandril/text/view/expand_to_tag.h"

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/storage/tag_search.h"

namespace {

bool lies_within(SelectionRegion const& inner, SelectionRegion const& outer) {
    return outer.begin() <= inner.begin() && inner.end() <= outer.end();
}

}  // namespace

SelectionRegion expand_to_tag(TextBuffer& buffer, SelectionRegion region) {
    // Inside the region, so that a region starting at an opening tag sees
    // that tag.
    int64_t const q = region.empty() ? region.begin() : region.begin() + 1;
    tag_info opening;
    tag_info closing;
    if (!buffer.match_tag(q, 0, &opening, &closing, false)) return region;
    SelectionRegion chosen(opening.tag.b, closing.tag.a, region.xpos);
    // Equal bounds count as within. In `<b>hi</b>` a caret at 4 gives 3 to 5, and 3 to 5 gives 0
    // to 9.
    if (lies_within(chosen, region)) chosen = SelectionRegion(opening.tag.a, closing.tag.b, region.xpos);
    if (!lies_within(chosen, region)) return chosen;
    if (!buffer.match_tag(q, 0, &opening, &closing, true)) return region;
    return SelectionRegion(opening.tag.b, closing.tag.a, region.xpos);
}
