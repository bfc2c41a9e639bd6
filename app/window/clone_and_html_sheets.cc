// Sheets the window makes from other sheets and from plug-in documents:
// a clone of a tab beside it, and an HTML sheet.

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/html_sheet.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

// Makes an HTML sheet and places it in one of three ways: added to the selection, as the group's
// transient sheet, or as an ordinary tab. open_add_to_selection is tested first, so it wins when
// both flags are set.
sheet* edit_window::new_html_sheet(substring name, substring contents, unsigned int flags, int group) {
    SP<html_sheet> s(new html_sheet(services_.text, preferences_, name.str(), contents.str()));
    // A group out of range falls back to the active one here, whereas clone_sheet gives up when
    // the number is too large.
    int32_t const g = group < 0 || group >= sheets_->group_count() ? sheets_->active_group() : group;
    ::sheet_list::group& t = *sheets_->group_at(g);
    if (flags & open_add_to_selection) {
        int64_t const i = t.insert_sheet(s, false, -1, true);
        if (i >= 0) t.select(i, false, select_extend);
    } else if (flags & open_transient) {
        t.set_transient_sheet(s, false);
        t.focus();
    } else {
        t.insert_sheet(s, true, -1, true);
    }
    return s.get();
}

// Copies a tab within its own group. A negative group means the active one, a negative tab the
// focused one, and a negative insertion index is passed on as -1. Null comes back when no tab is
// named or the sheet cannot be cloned.
sheet* edit_window::clone_sheet(int group, int tab, int insertion_index, bool add_to_selection,
                                bool retain_viewport_position, bool retain_selection) {
    int32_t const g = group < 0 ? sheets_->active_group() : group;
    if (g >= sheets_->group_count()) return nullptr;
    ::sheet_list::group& t = *sheets_->group_at(g);
    int64_t index = tab;
    if (index < 0 && !t.focus_index(false, &index)) return nullptr;
    if (index < 0 || index >= t.tab_count()) return nullptr;
    sheet* source = t.tab(index);
    SP<sheet> copy = source->clone();
    if (!copy) return nullptr;
    int64_t const at = t.insert_sheet(copy, false, insertion_index < 0 ? -1 : insertion_index, true);
    if (at >= 0) t.select(at, false, select_focus | select_reveal | (add_to_selection ? select_extend : 0u));
    // Layout runs before the viewport is copied, so that the position is set on a view already
    // laid out.
    layout_if_needed();
    SP<TextBufferView> const from = get_sheet_view(source);
    SP<TextBufferView> const to = get_sheet_view(copy.get());
    // Sheets without a text view skip this step but are still cloned and announced to the
    // plug-ins.
    if (from && to) {
        if (retain_viewport_position) to->set_viewport_position(false, from->viewport_target.x, from->viewport_target.y);
        if (retain_selection) to->edit_selection() = from->selection();
    }
    if (services_.plugins) services_.plugins->on_clone(copy.get());
    return copy.get();
}
