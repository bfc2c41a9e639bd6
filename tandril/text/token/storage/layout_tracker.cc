/*
 * Gives each item a list cell holding its index; removal lowers the later cells in place, so
 * pointers to them stay valid.
 */
#include "tandril/text/token/storage/layout_tracker.h"

#include <iterator>

uint32_t* LayoutTracker::add_item(LayoutItem const& item) {
    items.push_back(item);
    items.back().use_count = 0;
    return &handles.emplace_back(static_cast<uint32_t>(items.size() - 1));
}

void LayoutTracker::remove_item(uint32_t index) {
    if (index >= items.size()) return;
    items.erase(items.begin() + index);
    auto cell = handles.erase(std::next(handles.begin(), index));
    for (; cell != handles.end(); ++cell) --*cell;
}
