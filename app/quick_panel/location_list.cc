/*
 * Keeps a filtered table and its selection in step for handlers that act on selection changes.
 * Typing and keyboard moves both end in select, which calls the virtual on_selection_changed
 * itself, so a derived class has one place to react. A flag set by keyboard moves decides whether
 * filtering keeps the chosen entry or takes the fallback row.
 */
#include "app/quick_panel/location_list.h"

#include "platform/interfaces/input_event.h"
#include "ui/filter/filter_source.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"

SP<filter_source> plain_location_rows(location_entries made) {
    SP<filter_source> rows(new filter_source(std::move(made.entries), std::move(made.arena), "quick_panel", 0, nullptr));
    rows->set_single_label(true);
    return rows;
}

location_list::location_list(SP<filter_source> source, std::function<void()> done_)
    : done(std::move(done_)), source_(std::move(source)) {
    table_ = SP<table_control>(new table_control(source_, "quick_panel", "mini_quick_panel_row", false));
    table_->set_handler(this);
    table_->set_min_visible_rows(1.5);
    view_ = SP<scroll_area_control>(new scroll_area_control(table_.get(), table_.get()));
}

// The table is reference counted and may outlive this object, so its plain pointer back must be
// cleared.
location_list::~location_list() { table_->set_handler(nullptr); }

::control* location_list::control() { return view_.get(); }

double location_list::row_height(double, double) { return table_->row_height(); }

void location_list::filter(substring text, int fallback) {
    int const selected = source_->selected_row();
    // Row numbers shift with the filter, so the entry is remembered instead: entry 12 at row 3 may
    // come back at row 0.
    int const kept = user_moved && selected >= 0 ? source_->entry_of_row(selected) : -1;
    source_->set_filter(text);
    int row = kept >= 0 ? source_->row_of_entry(kept) : -1;
    if (row < 0) {
        user_moved = false;
        // A fallback of -1 passes the test and selects nothing; a fallback of 0 on an empty list
        // becomes -1 as well.
        row = fallback < source_->row_count() ? fallback : -1;
    }
    select(row);
}

void location_list::select(int row) {
    table_->scroll_to_row(0, 0, false);
    source_->select_row_internal(row, 1);
    on_selection_changed(row);
}

void location_list::move(bool forward) {
    source_->move_selection(forward ? 1 : -1, false, true);
    select(source_->selected_row());
    user_moved = true;
}

bool location_list::on_row_event(int row, input_event const& event) {
    if (event.kind != input_event_kind::mouse_button || event.data.mouse_button.button != 1 ||
        event.data.mouse_button.clicks != 0 || row < 0 || row >= source_->row_count()) {
        return false;
    }
    if (done) done();
    return true;
}
