/*
 * Shows a plug-in's list of strings as a native menu at the first caret and reports the choice
 * through a callback, which is handed to the menu's delegate.
 */
#include "plugin/host/view_popup_menu_request.h"

#include "platform/popup_menu.h"
#include "plugin/host/plugin_popup_menu_delegate.h"
#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

int32_t api_view_show_popup_table(uint32_t view_id, std::vector<std::string> const& items,
                                  SP<plugin_callback> on_select, uint32_t, int32_t) {
    tandril_text_control* control = plugin_views().control_of(view_id);
    if (!control || items.empty()) {
        if (on_select) on_select->call_int(-1);
        return 0;
    }
    std::vector<px_menu_entry> entries(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        entries[i].caption = items[i];
        // The command is the item's position as text, so the third item carries "2" and items with
        // equal captions stay distinct.
        entries[i].command = std::to_string(i);
    }
    SP<TextBufferView> const view = control->current_view();
    SelectionSet const& selection = view->selection();
    // A view without any selection region opens the menu at point 0.
    vec2 const caret = view->text_to_layout(selection.empty() ? 0 : selection.regions()[0].b);
    rect const box = control->rect_in_window();
    rect const area = view->text_area(view->gutter_width(), box.x0, box.y0, box.x1, box.y1);
    // Without a native window the menu shows nothing and its delegate
    // answers -1 as it goes.
    px_popup_menu_at_with_delegate(control->px_window(), std::move(entries), new plugin_popup_menu_delegate(on_select),
                                   area.x0 + caret.x, area.y0 + caret.y + view->line_height().first);
    return 0;
}
