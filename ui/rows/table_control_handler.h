#pragma once
// What a table control reports to the object that drives it: its
// highlighted row changed (-1 when that row has no row control), a button
// event on a row (answered with whether the handler took it), any input
// event first (not taken by default), the rows that have row controls, and
// the pointer resting on a row or leaving the rows.

struct input_event;

class table_control_handler {
public:
    virtual ~table_control_handler() = default;
    virtual void on_selection_changed(int row) = 0;
    virtual bool on_row_event(int row, input_event const& event) = 0;
    virtual bool on_input_event(input_event const&) { return false; }
    virtual void visible_range_changed(int /*first_visible_row*/, int /*last_slot_index*/) {}
    virtual void on_hover_row(int) {}
    virtual void on_hover_end() {}
};
