/*
 * Mirrors the listed tabs of each group as a list of sheets. Whole groups are added, removed or
 * rebuilt by index, while single rows follow the tab changes sent through group_data_source. An
 * insertion is reported after the group has the new tab, since the row and the sheet are both read
 * from the group. Once forget_list has run, these lookups find no group and the row lists are no
 * longer filled from it.
 */
#include "app/window/sheets/open_files_data_source.h"

#include "app/window/sheets/sheet_list_group.h"

open_files_data_source::open_files_data_source(sheet_list* list, control* window_control, resource_loader* resources)
    : list_(list), window_control_(window_control), resources_(resources) {}

void open_files_data_source::group_added(int32_t group) {
    // An index equal to the count is allowed and appends. Later groups move up by one, and the new
    // list is filled at once.
    if (group < 0 || group > group_count()) return;
    groups_.insert(groups_.begin() + group, std::vector<SP<sheet>>());
    group_changed(group);
}

void open_files_data_source::group_removed(int32_t group) {
    if (group < 0 || group >= group_count()) return;
    groups_.erase(groups_.begin() + group);
}

void open_files_data_source::group_changed(int32_t group) {
    if (group < 0 || group >= group_count()) return;
    std::vector<SP<sheet>>& rows = groups_[size_t(group)];
    rows.clear();
    sheet_list::group* g = list_ ? list_->group_at(group) : nullptr;
    if (!g) return;
    for (SP<sheet> const& s : g->tabs()) {
        if (!s->is_unlisted()) rows.push_back(s);
    }
}

void open_files_data_source::row_inserted(int32_t group, int64_t tab, bool) {
    sheet_list::group* g = list_ ? list_->group_at(group) : nullptr;
    if (!g || group >= group_count()) return;
    int64_t const row = g->open_files_row(tab);
    std::vector<SP<sheet>>& rows = groups_[size_t(group)];
    // An unlisted tab has no row and ends here, as does a row beyond the end, before the insertion
    // could go out of bounds.
    if (row < 0 || row > int64_t(rows.size())) return;
    rows.insert(rows.begin() + row, g->tabs()[size_t(tab)]);
}

void open_files_data_source::row_changed(int32_t group, int64_t tab) {
    // The row holds the sheet itself, so a change only needs a redraw.
    sheet_list::group* g = list_ ? list_->group_at(group) : nullptr;
    sheet* s = g ? g->tab(tab) : nullptr;
    if (s && !s->is_unlisted()) ++refreshes_;
}

// Takes a row instead of a tab index because the tab has already left the group.
void open_files_data_source::row_removed(int32_t group, int64_t row, bool) {
    if (group < 0 || group >= group_count() || row < 0) return;
    std::vector<SP<sheet>>& rows = groups_[size_t(group)];
    if (row < int64_t(rows.size())) rows.erase(rows.begin() + row);
}

void open_files_data_source::refresh_row(int32_t group, int64_t tab) {
    sheet_list::group* g = list_ ? list_->group_at(group) : nullptr;
    if (g && g->open_files_row(tab) >= 0) ++refreshes_;
}

std::vector<SP<sheet>> const& open_files_data_source::rows(int32_t group) const {
    // Static so that the reference returned for an unknown group stays valid after the call.
    static std::vector<SP<sheet>> const none;
    return group >= 0 && group < group_count() ? groups_[size_t(group)] : none;
}
