// Moving sheets to another group and tab position without closing them:
// the groups' own removal and insertion keep tabs, selection and stacks.

#include "app/window/edit_window.h"
#include "app/window/sheets/sheet_list_group.h"

void edit_window::move_sheets(int group, std::vector<SP<sheet>> const& list, int tab, bool select) {
    if (group < 0 || group >= group_count() || list.empty()) return;
    sheet* const active = sheets_->active_sheet();
    ::sheet_list::group& target = *sheets_->group_at(group);
    target.begin_change();
    sheets_->begin_change();
    // Taken out last first, so the moved list comes out reversed.
    std::vector<SP<sheet>> moved;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        SP<sheet> const& s = *it;
        int32_t from = -1;
        int64_t index = -1;
        bool transient = false;
        if (!s || !sheets_->find(s.get(), &from, &index, &transient)) continue;
        ::sheet_list::group& source = *sheets_->group_at(from);
        if (transient) {
            bool const borrowed = index >= 0 && source.transient_index() == index;
            source.take_transient_sheet(true, true);
            if (borrowed) source.remove_tab(index, remove_reselect_from_stack | remove_no_animation);
        } else {
            source.remove_tab(index, remove_reselect_from_stack | remove_no_animation);
        }
        moved.push_back(s);
    }
    int64_t const count = target.tab_count();
    int64_t const at = tab < 0 ? count : std::min<int64_t>(tab, count);
    // Each insertion at the same place pushes the earlier ones right.
    for (SP<sheet> const& s : moved) target.insert_sheet(s, false, at, false);
    if (select && !moved.empty()) {
        std::vector<int64_t> indices;
        int64_t current = -1;
        for (int64_t i = at; i < at + int64_t(moved.size()); ++i) {
            indices.push_back(i);
            if (target.tab(i) == active) current = i;
        }
        target.select_indices(indices, current);
    }
    sheets_->end_change();
    target.end_change();
}

void edit_window::move_selected_sheets_to_group(int group) {
    if (group < 0 || group >= group_count() || group == active_group()) return;
    std::vector<SP<sheet>> const chosen = sheets_->selected_sheets(true);
    if (!chosen.empty()) move_sheets(group, chosen, -1, true);
}

void edit_window::move_active_sheet_to_group(int group) {
    if (group < 0 || group >= group_count() || group == active_group()) return;
    sheet* const active = sheets_->active_sheet();
    if (!active) return;
    // Held here while it belongs to no group.
    SP<sheet> const kept(active);
    sheets_->close_sheet(active, remove_reselect_from_stack);
    sheets_->insert_sheet(kept, group, true, -1);
}
