#pragma once
// What a tab strip tells its owner of the user's actions on it.

class internal_drag_drop_data;

class tabset_control_handler {
public:
    virtual ~tabset_control_handler() = default;
    virtual void close_tab(int row) = 0;
    virtual void show_context_menu(int row, double x, double y) = 0;
    virtual void dropped_outside(internal_drag_drop_data* payload, double x, double y) = 0;
    virtual void double_clicked() = 0;
    virtual void tab_hover_changed(int row, bool hovered) = 0;
};
