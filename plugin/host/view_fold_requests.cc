/*
 * Connects view ids to the fold functions of the views: each request looks up the view, passes the
 * regions on, and gives false or an empty list when the id names no view.
 */
#include "plugin/host/view_fold_requests.h"

#include "plugin/host/find_view_by_id.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/view_folds.h"

bool api_view_is_folded(uint32_t view_id, SelectionRegion region) {
    TextBufferView* view = find_view_by_id(view_id);
    return view && is_folded(*view, region);
}

std::vector<SelectionRegion> api_view_folded_regions(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? folded_regions(*view).regions() : std::vector<SelectionRegion>{};
}

bool api_view_fold_region(uint32_t view_id, SelectionRegion region) {
    TextBufferView* view = find_view_by_id(view_id);
    return view && fold(*view, region);
}

bool api_view_fold_regions(uint32_t view_id, std::vector<SelectionRegion> const& regions) {
    TextBufferView* view = find_view_by_id(view_id);
    // The whole list goes down in one call with one result, so a caller cannot tell from true
    // which of the regions were folded.
    return view && fold(*view, regions);
}

std::vector<SelectionRegion> api_view_unfold_region(uint32_t view_id, SelectionRegion region) {
    // Goes through the list form, so both unfold requests report the opened folds in the same way.
    return api_view_unfold_regions(view_id, {region});
}

std::vector<SelectionRegion> api_view_unfold_regions(uint32_t view_id, std::vector<SelectionRegion> const& regions) {
    TextBufferView* view = find_view_by_id(view_id);
    std::vector<SelectionRegion> removed;
    // The answer is the list unfold fills in, not the regions passed in; without a view it stays
    // empty.
    if (view) unfold(*view, regions, &removed);
    return removed;
}
