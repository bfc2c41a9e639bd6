#pragma once
// What a pane's tab row asks of its window: closing a tab's sheet, the tab
// context menu, a tab dropped outside every window, a new file in the
// group, and hover passed on to the selected sheets.

#include <cstdint>
#include <vector>

#include "core/function.h"
#include "platform/menu_delegate.h"
#include "ui/tabs/tabset_control_handler.h"

class control;
class resource_loader;
class sheet_list;

class pane_tabset_handler : public tabset_control_handler {
public:
    pane_tabset_handler(sheet_list* list, int32_t group, control* pane_layout, resource_loader* resources,
                        function<void(unsigned int)> sync_hover);

    void focus_request(int row);
    void close_tab(int row) override;
    void show_context_menu(int row, double x, double y) override;
    void dropped_outside(internal_drag_drop_data* payload, double x, double y) override;
    void double_clicked() override { new_file(); }
    void tab_hover_changed(int row, bool hovered) override;
    void new_file();

    // The entries of "Tab Context.corvane-menu" for a tab of the group.
    std::vector<px_menu_entry> context_menu(int row) const;

private:
    sheet_list* list_;
    int32_t group_;
    control* pane_layout_;
    resource_loader* resources_;
    function<void(unsigned int)> sync_hover_;
};
