#pragma once
// The completion list as the popup drives it: a table over the source's
// rows, each row a completion_row_control in the popup font. Main thread
// only.

#include "tandril/text/control/interfaces/popup_font.h"
#include "ui/rows/list_control_interface.h"

#include "ui/rows/table_control.h"

class auto_complete_source;

// The list's table, measuring its row height on demand: the popup sizes
// itself before it is in a window.
class completion_table : public table_control {
public:
    using table_control::table_control;
    double measured_row_height();
};

class completion_list : public list_control_interface {
public:
    // Installs the source's row maker.
    completion_list(SP<auto_complete_source> source, popup_font const& font);
    ~completion_list() override;

    completion_table& table() const { return *table_; }

    // --- list_control_interface
    table_data_source* data_source() override;
    void set_handler(table_control_handler* handler) override;
    void set_rows_fill_width(bool fill) override;
    void set_press_takes_focus(bool takes) override;
    int selected_row() override;
    void reveal_row(int row) override;
    double left_inset() override;
    double right_inset() override;
    void set_theme_class(substring names) override;
    void set_base_colour(uint32_t packed) override;

private:
    SP<auto_complete_source> source;
    SP<completion_table> table_;
};
