#pragma once
// The rows a table control shows, and the table's side of their change
// notifications. Row numbers are the table's; drag data travels as values
// (null: none).

#include "core/ref_counted.h"
#include "core/value.h"
#include "ui/control/control.h"

struct input_event;

class table_data_source : public virtual ref_counted {
public:
    // What the table learns of changed rows. Calls between begin and end
    // form one batch, applied when the outermost end arrives.
    class subscriber {
    public:
        virtual ~subscriber() = default;
        virtual void begin_changes() {}
        virtual void end_changes() {}
        virtual void rows_inserted(int first, int count, bool animate, value const& info) = 0;
        virtual void rows_removed(int first, int count, bool animate, value const& info) = 0;
        virtual void rows_changed(int first, int count) = 0;
        virtual void reload() = 0;
        // a: the least scroll; b: animated.
        virtual void reveal_row(int row, int a, int b) = 0;
        virtual void row_selected(int) {}
        virtual void row_unselected(int) {}
    };

    virtual void set_subscriber(subscriber* s) = 0;
    virtual SP<control> create_row_control(int row) = 0;
    virtual int row_count() = 0;
    virtual value create_drag_data(int) { return value(); }
    // The row a drop would land on, -1 for none.
    virtual int drop_row(int, value const&) { return -1; }
    virtual void drag_row_moved() {}
    virtual void drop(int, value const&) {}
    // A table's own row drag finishes with operation 0.
    virtual void drag_finished(int) {}
    virtual void drag_cancelled() {}

    // Input the table got before its default handling; true takes it.
    virtual bool on_input(input_event const&) { return false; }
    virtual bool row_event(int, input_event const&) { return false; }
    virtual void select_row(int, int) {}
    virtual bool has_selection() { return false; }
    virtual bool is_selected(int) { return false; }
    virtual bool is_current(int) { return false; }
    virtual bool move_selection(int, bool /*extend*/, bool /*reveal*/) { return false; }
    virtual bool select_first() { return false; }
    virtual bool select_last() { return false; }
    virtual bool move_left(bool /*by_subwords*/) { return false; }
    virtual bool move_right(bool /*by_subwords*/) { return false; }
    // The row a context menu is for: the row under the pointer, or -1 from
    // the keyboard; -1 answers that there is none.
    virtual int context_menu_row(int row) { return row; }
    virtual bool show_context_menu(int, double, double) { return false; }
};
