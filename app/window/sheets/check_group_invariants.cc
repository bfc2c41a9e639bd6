/*
 * Turns the consistency rules of groups and of the window's list into a text naming the first one
 * broken. The group check reads one group's indices, stack and tabs; the list check runs it on
 * each group in turn, then compares that group's listed tabs with the open-files rows. Both return
 * at the first failure, so a later test can rely on what the earlier ones proved.
 */
#include "app/window/sheets/check_group_invariants.h"

#include <vector>

#include "app/window/sheets/open_files_data_source.h"
#include "app/window/sheets/sheet_list_group.h"

std::string check_group_invariants(sheet_list::group const& g) {
    int64_t const n = g.tab_count();
    for (uint32_t i : g.selection().indices()) {
        if (i >= n) return "selected index " + std::to_string(i) + " not below " + std::to_string(n);
    }
    for (auto [name, i] : {std::pair{"focus", g.focus_index_raw()}, std::pair{"current", g.current_index()},
                           std::pair{"transient", g.transient_index()}}) {
        if (i < -1 || i >= n) return std::string(name) + " index " + std::to_string(i) + " out of range";
    }
    if (g.stack().size() != size_t(n)) return "the stack has " + std::to_string(g.stack().size()) + " entries";
    std::vector<bool> seen(size_t(n), false);
    for (stack_entry e : g.stack()) {
        // The range test comes first because it keeps seen from being read past its end. With the
        // sizes already equal, no repeat and no index out of range mean that each tab occurs
        // exactly once.
        if (e.index >= n || seen[e.index]) return "stack entry " + std::to_string(e.index) + " repeated or out of range";
        seen[e.index] = true;
    }
    if (!g.stack().empty() && g.stack()[0].continues) return "the stack starts inside a run";
    uint32_t listed = 0;
    for (SP<sheet> const& s : g.tabs()) {
        if (!s->is_unlisted()) ++listed;
        if (s->holder() != &g) return "a tab's handler is not its group";
    }
    if (listed != g.listed_count()) return "listed count " + std::to_string(g.listed_count()) + " for " +
                                           std::to_string(listed) + " listed tabs";
    if (g.transient_sheet() && g.transient_sheet()->holder() != &g) return "the transient sheet's handler is not its group";
    // An index of -1 is passed over, since a transient sheet need not be a tab of the group.
    if (g.transient_index() >= 0 && g.tab(g.transient_index()) != g.transient_sheet()) {
        return "the transient index names another tab";
    }
    return {};
}

std::string check_sheet_list_invariants(sheet_list const& list) {
    open_files_data_source const* open = list.open_files();
    // Compared before the loop because rows() answers an empty list for a group it lacks, which
    // would pass for a group without listed tabs.
    if (open->group_count() != list.group_count()) return "the open-files model has another group count";
    for (int32_t k = 0; k < list.group_count(); ++k) {
        sheet_list::group const& g = *list.group_at(k);
        std::string problem = check_group_invariants(g);
        if (!problem.empty()) return "group " + std::to_string(k) + ": " + problem;
        std::vector<sheet*> listed;
        for (SP<sheet> const& s : g.tabs()) {
            if (!s->is_unlisted()) listed.push_back(s.get());
        }
        std::vector<SP<sheet>> const& rows = open->rows(k);
        bool same = rows.size() == listed.size();
        // Sheets are compared by identity and in order. When the sizes differ, same is already
        // false and listed is not read.
        for (size_t r = 0; same && r < rows.size(); ++r) same = rows[r].get() == listed[r];
        if (!same) return "group " + std::to_string(k) + ": the open-files rows differ from the listed tabs";
    }
    if (list.group_count() > 0 && (list.active_group() < 0 || list.active_group() >= list.group_count())) {
        return "the active group is out of range";
    }
    return {};
}
