#include "app/window/sheets/sheet_selection.h"

#include <algorithm>

void sheet_list::sheet_selection::add(uint32_t index) {
    auto at = std::lower_bound(indices_.begin(), indices_.end(), index);
    if (at != indices_.end() && *at == index) return;
    indices_.insert(at, index);
    if (handler_) handler_->index_selected(index);
}

bool sheet_list::sheet_selection::remove(uint32_t index) {
    auto at = std::lower_bound(indices_.begin(), indices_.end(), index);
    if (at == indices_.end() || *at != index) return false;
    indices_.erase(at);
    if (handler_) handler_->index_unselected(index);
    return true;
}

bool sheet_list::sheet_selection::toggle(uint32_t index) {
    if (remove(index)) return false;
    add(index);
    return true;
}

void sheet_list::sheet_selection::clear() {
    std::vector<uint32_t> const former = std::move(indices_);
    indices_.clear();
    if (!handler_) return;
    for (uint32_t index : former) handler_->index_unselected(index);
}

void sheet_list::sheet_selection::set(std::vector<uint32_t> const& list) {
    clear();
    for (uint32_t index : list) add(index);
}

bool sheet_list::sheet_selection::contains(uint32_t index) const {
    return std::binary_search(indices_.begin(), indices_.end(), index);
}

void sheet_list::sheet_selection::shift_up(uint32_t from, uint32_t by) {
    for (uint32_t& index : indices_) {
        if (index >= from) index += by;
    }
}

bool sheet_list::sheet_selection::remove_range(uint32_t from, uint32_t count) {
    size_t const before = indices_.size();
    std::erase_if(indices_, [&](uint32_t index) { return index >= from && index - from < count; });
    for (uint32_t& index : indices_) {
        if (index >= from + count) index -= count;
    }
    return indices_.size() != before;
}
