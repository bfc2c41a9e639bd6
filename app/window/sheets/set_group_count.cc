// Changing the number of layout groups: new groups come empty; the tabs of
// removed groups move to the end of the last group that stays.

#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/open_files_data_source.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/log.h"
#include "ui/control/control.h"

namespace {

// Moves the tabs of `from` to the end of `target`, closing its unselected
// preview tabs; for the active group its selection and current tab follow.
void move_tabs(sheet_list::group& from, sheet_list::group& target, bool active) {
    // Indices the selected tabs will have in the target. They are worked out before anything
    // moves, because each remove_tab below shifts the indices and the selection of `from`.
    std::vector<int64_t> positions;
    int64_t current = -1;
    if (active) {
        int64_t skipped = 0;
        for (int64_t i = 0; i < from.tab_count(); ++i) {
            bool const selected = from.selection().contains(uint32_t(i));
            if (from.tab(i)->is_semi_transient() && !selected) {
                ++skipped;
                continue;
            }
            // With 3 tabs in the target and an unselected preview at index 1 of `from`, its tab 2
            // lands at 3 + 2 - 1 = 4.
            int64_t const at = target.tab_count() + i - skipped;
            if (selected) positions.push_back(at);
            if (i == from.current_index()) current = at;
        }
    }
    // Takes tab 0 each time, since the rest move down. The selection moves with them, so
    // contains(0) speaks of the same tab.
    while (from.tab_count() > 0) {
        SP<sheet> const s = from.tab(0);
        if (!s->is_semi_transient() || from.selection().contains(0)) {
            // Removal comes first because insert_sheet refuses a sheet that still has a holder.
            // Without remove_no_reselect an emptied selection would pick another tab, and a
            // preview picked that way would be moved instead of closed.
            from.remove_tab(0, remove_no_animation | remove_no_reselect);
            target.insert_sheet(s, false, target.tab_count(), true);
        } else {
            from.remove_tab(0, remove_notify | remove_no_animation | remove_no_reselect);
        }
    }
    if (!positions.empty()) target.select_indices(positions, current);
}

}  // namespace

bool sheet_list::set_group_count(int32_t n) {
    if (n == group_count()) return true;
    if (n <= 0) return false;
    for (auto const& g : groups_) {
        if (g->change_depth() > 0) {
            CORVANE_LOG_HERE << "error: failed to setup groups, as they are in an inconsistent state";
            return false;
        }
    }
    open_files_->begin_changes();
    for (auto const& g : groups_) g->begin_change();
    int32_t const old = group_count();
    bool removed_active = false;
    if (n > old) {
        for (int32_t k = 0; k < old; ++k) open_files_->group_changed(k);
        for (int32_t i = old; i < n; ++i) {
            groups_.push_back(std::make_unique<group>());
            groups_.back()->attach_data_source(SP<group_data_source>(new group_data_source(this, uint32_t(i))));
            // Every group needs an open batch here, as the closing loop below ends one on each.
            groups_.back()->begin_change();
            open_files_->group_added(i);
        }
    } else {
        group& target = *groups_[size_t(n - 1)];
        bool const target_was_empty = target.tab_count() == 0;
        int32_t const active = active_group_;
        for (int32_t k = n; k < old; ++k) {
            group& from = *groups_[size_t(k)];
            from.clear_transient_sheet(false, true);
            move_tabs(from, target, k == active);
            // The batch ends while the data source is still attached, so that the source gets its
            // matching end_changes.
            from.end_change();
            from.attach_data_source(nullptr);
        }
        // The target's batch is open, so this only notes the focus; its end_change carries it out.
        if (target_was_empty && active == n - 1) target.focus();
        if (active_group_ >= n) {
            active_group_ = n - 1;
            removed_active = true;
        }
        for (int32_t k = old - 1; k >= n; --k) {
            groups_.pop_back();
            open_files_->group_removed(k);
        }
    }
    open_files_->group_changed(0);
    open_files_->end_changes();
    for (auto const& g : groups_) g->end_change();
    // With the batches closed, focus acts at once. active_group_ already holds n - 1, so
    // set_active_group would return early; the highlight and the notice are therefore given here.
    if (removed_active) {
        group& g = *groups_[size_t(n - 1)];
        g.focus();
        if (sheet* s = g.active_sheet(false); s && s->content_control()) {
            s->content_control()->add_attributes(attr_highlighted, false);
        }
        notify([&](handler* h) { h->on_active_group_changed(n - 1, -1); });
    }
    return true;
}
