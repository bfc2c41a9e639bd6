#pragma once
// The selected rows of a table model and its current row, with the rules by
// which clicks and keyboard moves change them. The model owns it by value
// and is its handler: every change is reported as ranges of rows that
// became selected or unselected, which the model passes on to its table.

#include "core/interval_set.h"

struct input_event;

// What `select` and `on_row_input` did.
enum class selection_change : int {
    none = 0,
    only_row = 1,
    toggled_on = 2,
    toggled_off = 3,
    range_added = 4,
    range_replaced = 5,
    current_exchanged = 6,
};

class table_selection {
public:
    class handler {
    public:
        virtual int row_count() = 0;
        // Half-open ranges [begin, end).
        virtual void rows_selected(int, int) {}
        virtual void rows_unselected(int, int) {}

    protected:
        ~handler() = default;
    };

    void set_handler(handler* h) { handler_ = h; }  // not owned; null reports nothing
    // An alt-click then exchanges the current row for the clicked one.
    void set_alt_replaces_current(bool on) { alt_replaces_current_ = on; }

    // Stores the current row without reporting anything.
    bool set_current(int row);
    int current() const { return current_; }
    bool is_selected(int row) const { return ranges_.contains(row); }
    bool empty() const { return ranges_.empty(); }
    interval_set const& ranges() const { return ranges_; }

    // A current row of -1 is chosen: the old one when the ranges hold it,
    // else the first selected row.
    bool set_selection(interval_set const& ranges, int current);
    selection_change select(int row, bool toggle, bool set_current);
    // Adds the rows from the current row to `row`; nothing without a current row.
    void extend_to(int row, bool clear_first, bool move_current);
    void clear();

    // A press on a row (button, click count and modifier bits of the event).
    selection_change on_row_input(int row, input_event const& event);
    // Keyboard moves; nothing on a model without rows.
    void move(int delta, bool extend);
    void select_first();
    void select_last();

    // The model's rows changed: the selection stays on the same rows. Not
    // reported, since the model reports the row changes itself.
    void rows_inserted(int first, int count);
    void rows_removed(int first, int count);

private:
    int row_count() const { return handler_ ? handler_->row_count() : 0; }

    handler* handler_ = nullptr;
    interval_set ranges_;
    int current_ = -1;
    bool alt_replaces_current_ = false;
};
