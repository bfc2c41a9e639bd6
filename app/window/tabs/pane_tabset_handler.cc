/*
 * Carries out what the user does with a pane's tabs: focusing, closing, the context menu, dragging
 * out, new files and hovering. A row is turned into its sheet through the list and the group
 * number at each call, so no sheet is kept between calls. Requests that reach beyond the pane,
 * such as a new window or a new file, go to the list's handlers through notify.
 */
#include "app/window/tabs/pane_tabset_handler.h"

#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/sheet_drag_data.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/tabs/tab_menu_arguments.h"
#include "core/memory_arena.h"
#include "platform/interfaces/window.h"
#include "platform/popup_menu.h"
#include "tandril/text/control/menu/menu_entries.h"
#include "ui/control/control.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"

pane_tabset_handler::pane_tabset_handler(sheet_list* list, int32_t group, control* pane_layout,
                                         resource_loader* resources, function<void(unsigned int)> sync_hover)
    : list_(list), group_(group), pane_layout_(pane_layout), resources_(resources),
      sync_hover_(std::move(sync_hover)) {}

void pane_tabset_handler::focus_request(int row) {
    if (list_->sheet_at(group_, row) && pane_layout_) pane_layout_->focus(nullptr);
}

void pane_tabset_handler::close_tab(int row) {
    SP<sheet> const s = list_->sheet_at(group_, row);
    if (!s) return;
    // A sheet that will prompt is selected first, so that the question concerns the sheet on show.
    if (!s->can_close_without_prompt()) list_->select_sheet(s.get(), false);
    ::window* w = pane_layout_ ? pane_layout_->window() : nullptr;
    SP<sheet_list> const list(list_);
    // The callback holds its own references to the list and the sheet and does not use this
    // handler, so it stays valid however late the answer comes. The sheet leaves the list only
    // when the answer is true.
    s->close(w, [list, s](bool close) {
        if (close) list->close_sheet(s.get(), remove_notify);
    });
}

std::vector<px_menu_entry> pane_tabset_handler::context_menu(int row) const {
    value menu;
    if (!load_menu_value("Tab Context.corvane-menu", resources_, &menu)) return {};
    set_tab_menu_arguments(&menu, group_, row);
    // Declared before root so that it is destroyed after it, as the menu items are built with this
    // arena.
    memory_arena arena;
    menu_item root;
    add_menu_items(menu, &root, &arena);
    return menu_entries_from(root);
}

void pane_tabset_handler::show_context_menu(int row, double x, double y) {
    ::window* w = pane_layout_ ? pane_layout_->window() : nullptr;
    if (!w) return;
    px_popup_menu_at(w->native_window(), context_menu(row), x, y);
}

void pane_tabset_handler::dropped_outside(internal_drag_drop_data* payload, double x, double y) {
    SP<sheet> const s = sheet_of_drag_data(payload);
    if (!s) return;
    bool taken = false;
    list_->notify([&](sheet_list::handler* h) {
        // Once one handler takes the sheet the rest are not asked, so it cannot end up in two
        // windows.
        if (!taken) taken = h->drag_sheet_to_new_window(s.get(), x, y);
    });
    // Unsaved text in a sheet no window holds would be lost at exit.
    if (!taken) {
        if (group_data_source* source = list_->group_data_source_of(group_)) source->return_dragged_sheet(s.get());
    }
}

void pane_tabset_handler::new_file() {
    int32_t const g = group_;
    list_->notify([g](sheet_list::handler* h) { h->new_file_in_group(g); });
}

void pane_tabset_handler::tab_hover_changed(int row, bool hovered) {
    sheet_list::group* g = list_->group_at(group_);
    sheet* s = g ? g->tab(row) : nullptr;
    if (!s || !g->is_selected(row)) return;
    control* content = s->content_control();
    // The masked bits become a bool before the comparison, so the attribute is set only when the
    // hover state really changes.
    if (content && bool(content->attributes() & attr_hover) != hovered) {
        content->set_attribute(attr_hover, hovered, false);
    }
    if (sync_hover_) sync_hover_(unsigned(row));
}
