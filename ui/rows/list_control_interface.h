#pragma once
// A table control as a popup list drives it: the rows' data source, the
// handler it reports to, rows laid out to the list's full width, whether a
// press takes the keyboard focus, the highlighted row and revealing it, the
// list's own left and right insets, and its theme classes and base colour.

#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/rows/table_data_source.h"

class table_control_handler;

class list_control_interface : public virtual ref_counted {
public:
    virtual table_data_source* data_source() = 0;
    // Null detaches the handler; not owned.
    virtual void set_handler(table_control_handler* handler) = 0;
    virtual void set_rows_fill_width(bool fill) = 0;
    virtual void set_press_takes_focus(bool takes) = 0;
    virtual int selected_row() = 0;
    virtual void reveal_row(int row) = 0;
    // Pixels between the list's edges and its rows.
    virtual double left_inset() = 0;
    virtual double right_inset() = 0;
    virtual void set_theme_class(substring names) = 0;
    // A packed colour; the list sets its lightness attributes from it.
    virtual void set_base_colour(uint32_t packed) = 0;
};
