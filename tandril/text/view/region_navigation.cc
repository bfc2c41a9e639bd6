#include "tandril/text/view/region_navigation.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/scrolling.h"

namespace {

int64_t navigation_anchor(TextBufferView const& view) {
    SelectionSet const& selection = view.selection();
    return selection.empty() ? 0 : selection[selection.size() - 1].a;
}

}  // namespace

void select_and_show(TextBufferView& view, SelectionRegion region) {
    region.xpos = -1;
    view.edit_selection() = SelectionSet(region);
    show_region(view, region, show_centered | show_animated);
}

void goto_next_region(TextBufferView& view, SelectionSet const& regions) {
    if (regions.empty()) return;
    int64_t const anchor = navigation_anchor(view);
    for (SelectionRegion const& region : regions)
        if (region.begin() > anchor) return select_and_show(view, region);
    select_and_show(view, regions[0]);
}

void goto_previous_region(TextBufferView& view, SelectionSet const& regions) {
    if (regions.empty()) return;
    int64_t const anchor = navigation_anchor(view);
    for (size_t i = regions.size(); i-- > 0;)
        if (regions[i].end() < anchor) return select_and_show(view, regions[i]);
    select_and_show(view, regions[regions.size() - 1]);
}
