/*
 * Turns clicks and keyboard moves into changes of a set of selected rows and one current row,
 * which is also the anchor for extending. Input goes through select() and extend_to(), which
 * update the state first and then report ranges to the handler, so a handler that looks back sees
 * the new state. Shifts caused by inserted or removed rows change the numbers without a report.
 */
#include "ui/rows/table_selection.h"

#include <algorithm>
#include <cstdint>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"

namespace {

constexpr int secondary_button = 2;

}  // namespace

bool table_selection::set_current(int row) {
    if (row == current_) return false;
    current_ = row;
    return true;
}

void table_selection::clear() {
    // The old ranges are moved out so that they can still be reported after the selection is
    // empty.
    interval_set const old = std::move(ranges_);
    ranges_.clear();
    current_ = -1;
    if (!handler_) return;
    for (interval r : old.intervals()) handler_->rows_unselected(r.begin, r.end);
}

bool table_selection::set_selection(interval_set const& ranges, int current) {
    if (current == -1 && !ranges.empty()) {
        // With ranges [2, 4) and [7, 8), an old current row of 7 stays, while 5 gives way to 2.
        current = ranges.contains(current_) ? current_ : ranges.intervals().front().begin;
    }
    if (ranges == ranges_) {
        current_ = current;
        return false;
    }
    // This resets current_ to -1, so the new current row had to be worked out above.
    clear();
    ranges_ = ranges;
    current_ = current;
    if (handler_) {
        for (interval r : ranges_.intervals()) handler_->rows_selected(r.begin, r.end);
    }
    return true;
}

selection_change table_selection::select(int row, bool toggle, bool set_current) {
    if (row < 0) return selection_change::none;
    if (toggle && is_selected(row)) {
        ranges_.remove(row, row + 1);
        // The current row moves to the start of the last range: with 1 and 4 to 6 selected,
        // toggling off a current 1 makes 4 current.
        if (row == current_) current_ = ranges_.empty() ? -1 : ranges_.intervals().back().begin;
        if (handler_) handler_->rows_unselected(row, row + 1);
        return selection_change::toggled_off;
    }
    if (toggle) {
        if (set_current) current_ = row;
        ranges_.add(row, row + 1);
        if (handler_) handler_->rows_selected(row, row + 1);
        return selection_change::toggled_on;
    }
    if (ranges_.intervals().size() == 1 && ranges_.intervals().front() == interval{row, row + 1}) {
        return selection_change::none;
    }
    clear();
    if (set_current) current_ = row;
    ranges_.add(row, row + 1);
    if (handler_) handler_->rows_selected(row, row + 1);
    return selection_change::only_row;
}

void table_selection::extend_to(int row, bool clear_first, bool move_current) {
    if (current_ == -1 || row < 0) return;
    // Saved because clear() forgets the current row.
    int const anchor = current_;
    if (clear_first) clear();
    int const begin = std::min(anchor, row);
    // One past the last row, since ranges are half-open: from 5 to 2 gives [2, 6), with both ends
    // selected.
    int const end = std::max(anchor, row) + 1;
    ranges_.add(begin, end);
    current_ = move_current ? row : anchor;
    if (handler_) handler_->rows_selected(begin, end);
}

selection_change table_selection::on_row_input(int row, input_event const& event) {
    if (event.kind != mouse_button || row < 0) return selection_change::none;
    auto const& press = event.data.mouse_button;
    if (press.clicks == 0) return selection_change::none;
    if (press.button == secondary_button) {
        // A selected row keeps the selection for its context menu.
        if (is_selected(row)) return selection_change::none;
        return select(row, false, true);
    }
    uint32_t const keys = press.modifiers & key_modifier::keys;
    // Alt must be the only modifier; combined with ctrl or shift, the click follows the rules
    // further down.
    if (alt_replaces_current_ && keys == key_modifier::alt) {
        if (is_selected(row)) return selection_change::none;
        // A current row that is not selected has nothing to give up.
        if (current_ != -1 && is_selected(current_)) select(current_, true, true);
        // Toggling leaves other rows alone: with 2, 5 and 8 selected and 5 current, an alt-click
        // on 9 leaves 2, 8 and 9, with 9 current.
        select(row, true, true);
        return selection_change::current_exchanged;
    }
    bool const ctrl = (keys & key_modifier::ctrl) != 0;
    if (keys & key_modifier::shift) {
        // A shift-click keeps the anchor, so the next one extends from the same row.
        extend_to(row, !ctrl, false);
        return ctrl ? selection_change::range_added : selection_change::range_replaced;
    }
    return select(row, ctrl, true);
}

void table_selection::move(int delta, bool extend) {
    int const count = row_count();
    if (current_ == -1 || count <= 0) return;
    // The sum is made in 64 bits so that a huge delta can't overflow. From row 3 of 10, a delta of
    // 20 stops at 9. The check for an empty model above keeps the clamp's bounds in order.
    int const target = static_cast<int>(std::clamp<int64_t>(int64_t(current_) + delta, 0, count - 1));
    if (extend) {
        extend_to(target, false, true);
    } else {
        select(target, false, true);
    }
}

void table_selection::select_first() {
    if (row_count() > 0) select(0, false, true);
}

void table_selection::select_last() {
    int const count = row_count();
    if (count > 0) select(count - 1, false, true);
}

void table_selection::rows_inserted(int first, int count) {
    if (count <= 0 || first < 0) return;
    ranges_.insert_space(first, count);
    // An insertion at the current row pushes it down. No current row, -1, lies below any valid
    // first and stays.
    if (current_ >= first) current_ += count;
}

void table_selection::rows_removed(int first, int count) {
    if (count <= 0 || first < 0) return;
    ranges_.erase_space(first, count);
    // Removing rows 4 to 6 turns a current 8 into 5, clears a current 5 and leaves 3 alone.
    if (current_ >= first + count) {
        current_ -= count;
    } else if (current_ >= first) {
        current_ = -1;
    }
}
