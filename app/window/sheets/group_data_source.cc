/*
 * Stands between one group and the views that show its tabs. Clicks, key moves and drags come in
 * as row numbers and become select, insert or remove calls on the group; the group's changes go
 * out through the same object to the strip's subscriber and to the list's open-files model. The
 * subscriber is told in tab indices, while a removal carries a separate row for the open-files
 * model. Both group_ and list_ are null after detach, and group_ also before attach, so the
 * methods test them first.
 */
#include "app/window/sheets/group_data_source.h"

#include <algorithm>

#include "app/window/sheets/open_files_data_source.h"
#include "app/window/sheets/sheet_drag_data.h"
#include "app/window/sheets/sheet_list_group.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/label/fading_label_control.h"

namespace {

uint64_t modified_state_attributes(unsigned state) {
    switch (state) {
        case 1: return attr_added;
        case 2: return attr_added | attr_dirty;
        case 3: return attr_modified | attr_dirty;
        case 4: return attr_deleted | attr_dirty;
        default: return 0;
    }
}

SP<control> tab_label(sheet* s) {
    std::string text = s->name().str();
    if (!s->label_suffix().empty()) text += " — " + s->label_suffix().str();
    SP<fading_label_control> label(new fading_label_control(text));
    label->set_theme_class("tab_label");
    label->set_tool_tip(s->display_path());
    // The huge limits leave the label unconstrained, so its preferred size is its natural one and
    // becomes the frame.
    size_constraints_answer const size = label->size_constraints(1e9, 1e9);
    label->set_frame({0, 0, size.preferred.x, size.preferred.y});
    uint64_t bits = modified_state_attributes(s->modified_state());
    if (s->is_semi_transient()) bits |= attr_transient;
    if (bits) label->add_attributes(bits, false);
    label->set_tint_color(s->tint_color());
    label->set_accent_color(s->accent_color());
    label->set_fg(s->text_color());
    return label;
}

}  // namespace

group_data_source::group_data_source(sheet_list* list, uint32_t group_index)
    : group_index_(group_index), list_(list) {}

SP<control> group_data_source::create_row_control(int row) {
    sheet* s = group_ ? group_->tab(row) : nullptr;
    return s ? tab_label(s) : nullptr;
}

int group_data_source::row_count() { return group_ ? int(group_->tab_count()) : 0; }

bool group_data_source::is_selected(int row) { return group_ && group_->is_selected(row); }

// A row is current only while its group is the list's active one. A transient sheet takes
// precedence over the current index, so if that sheet is not among the tabs, no valid row is
// current. Compare is_front_tab, which ignores both conditions.
bool group_data_source::is_current(int row) {
    if (!group_ || !list_ || row < 0 || list_->active_group() != int32_t(group_index_)) return false;
    if (sheet* t = group_->transient_sheet()) return group_->tab(row) == t;
    return row == group_->current_index();
}

bool group_data_source::move_selection(int delta, bool, bool) {
    if (!group_ || group_->tab_count() == 0) return false;
    // Stops at the ends instead of wrapping: with 4 tabs and current index 3, a delta of 1 stays
    // at 3. The empty group was turned away above because clamp needs an upper bound not below the
    // lower one.
    int64_t const to = std::clamp<int64_t>(group_->current_index() + delta, 0, group_->tab_count() - 1);
    group_->select(to, false, select_focus | select_reveal);
    return true;
}

void group_data_source::select_row(int row, int modifiers) {
    if (!group_) return;
    uint32_t const m = uint32_t(modifiers);
    bool const ctrl = m & key_modifier::ctrl;
    if (m & key_modifier::shift) {
        group_->select_range(row, !ctrl, select_focus | select_reveal);
        return;
    }
    int64_t focused = -1;
    // Alt on an unselected row pairs it with the focused tab through two toggles. If tab 1 is
    // focused and alone in the selection, toggling it would empty the selection, so select puts it
    // back; toggling row 3 then gives tabs 1 and 3.
    if ((m & key_modifier::alt) && !group_->is_selected(row) && group_->focus_index(false, &focused)) {
        group_->select(focused, true, select_focus | select_reveal);
        group_->select(row, true, select_focus | select_reveal);
        return;
    }
    group_->select(row, ctrl, select_focus | select_reveal);
}

bool group_data_source::row_event(int row, input_event const& event) {
    if (list_) list_->set_active_group(int32_t(group_index_));
    if (event.kind != mouse_button || !group_) return false;
    auto const& e = event.data.mouse_button;
    if (e.button != 1 || e.clicks < 1) return false;
    // Held by a counted reference because the selection below runs handlers, which may change the
    // group's tabs.
    SP<sheet> const s = group_->tab(row);
    if (!s) return false;
    select_row(row, int(e.modifiers));
    int64_t index = -1;
    // The group is tested again and the sheet's index looked up afresh, since row may no longer be
    // its place after select_row.
    if (e.clicks == 2 && s->is_semi_transient() && group_ && group_->index_of(s.get(), &index)) {
        group_->make_regular(index);
    }
    return true;
}

bool group_data_source::is_front_tab(int row) { return group_ && row == group_->current_index(); }

bool group_data_source::shows_multiple() { return group_ && group_->selection_size() > 1; }

std::unique_ptr<internal_drag_drop_data> group_data_source::create_tab_drag_data(int row) {
    sheet* s = group_ && list_ ? group_->tab(row) : nullptr;
    if (!s) return nullptr;
    return std::make_unique<sheet_drag_data>(SP<sheet>(s));
}

SP<control> group_data_source::create_drag_preview(internal_drag_drop_data* data) {
    sheet* s = sheet_of_drag_data(data);
    return s ? tab_label(s) : nullptr;
}

void group_data_source::tab_drag_row_moved(int row) {
    sheet_list* l = list_;
    SP<sheet> const s = group_ ? group_->tab(row) : nullptr;
    if (!s || !l) return;
    l->notify([&](sheet_list::handler* h) { h->on_pre_move(s.get()); });
    // The place, selection and current index are recorded before remove_tab changes them. They are
    // what return_dragged_sheet needs to undo the drag, and the record keeps the sheet alive while
    // no group holds it.
    dragged_ = {s, row, {}, group_->current_index()};
    for (uint32_t i : group_->selection().indices()) dragged_.selection.push_back(i);
    group_->remove_tab(row, remove_reselect_from_stack);
    l->notify([&](sheet_list::handler* h) { h->on_sheet_dragged_out(s.get()); });
}

void group_data_source::drop_tab(int row, internal_drag_drop_data* data) {
    SP<sheet> const s = sheet_of_drag_data(data);
    if (!s || !group_ || !list_) return;
    // Copied first so that the notification after the insertion does not depend on list_, which
    // detach clears.
    sheet_list* l = list_;
    if (group_->insert_sheet(s, true, row, true) < 0) return;
    l->notify([&](sheet_list::handler* h) { h->on_post_move(s.get()); });
}

// Works once for each drag: the exchange empties the record even when the call is then refused. A
// sheet that has a holder was taken by a group and stays there. The selection is restored after
// the insertion because its indices count the returned tab; the place is capped at the end, so a
// tab from index 5 goes to 3 when three tabs remain.
bool group_data_source::return_dragged_sheet(sheet* s) {
    dragged_out const back = std::exchange(dragged_, {});
    if (!s || back.s.get() != s || s->holder() || !group_) return false;
    sheet_list::group* g = group_;
    g->begin_change();
    int64_t const at = g->insert_sheet(back.s, false, std::min(back.index, g->tab_count()), false);
    g->select_indices(back.selection, back.current);
    g->end_change();
    return at >= 0;
}

void group_data_source::index_selected(uint32_t index) {
    if (subscriber_) subscriber_->row_selected(int(index));
    if (list_ && list_->open_files()) list_->open_files()->refresh_row(int32_t(group_index_), index);
}

void group_data_source::index_unselected(uint32_t index) {
    if (subscriber_) subscriber_->row_unselected(int(index));
    if (list_ && list_->open_files()) list_->open_files()->refresh_row(int32_t(group_index_), index);
}

void group_data_source::begin_changes() {
    if (subscriber_) subscriber_->begin_changes();
}

void group_data_source::end_changes() {
    if (subscriber_) subscriber_->end_changes();
}

void group_data_source::rows_inserted(int64_t index, bool animate) {
    if (index < 0) return;
    if (subscriber_) subscriber_->rows_inserted(int(index), 1, animate, value());
    if (list_ && list_->open_files()) list_->open_files()->row_inserted(int32_t(group_index_), index, animate);
}

// Takes two positions because the open-files row cannot be worked out once the tab is gone; the
// caller finds it before erasing. A negative value skips that receiver, as with an unlisted tab,
// which has no open-files row.
void group_data_source::rows_removed(int64_t index, int64_t open_files_row, bool animate) {
    if (index >= 0 && subscriber_) subscriber_->rows_removed(int(index), 1, animate, value());
    if (open_files_row >= 0 && list_ && list_->open_files()) {
        list_->open_files()->row_removed(int32_t(group_index_), open_files_row, animate);
    }
}

void group_data_source::row_changed(int64_t index) {
    if (index < 0) return;
    if (subscriber_) subscriber_->rows_changed(int(index), 1);
    if (list_ && list_->open_files()) list_->open_files()->row_changed(int32_t(group_index_), index);
}

// For a tab that becomes listed while already in the strip: the strip sees a changed row, but the
// open-files model gains a new one.
void group_data_source::row_listed(int64_t index) {
    if (index < 0) return;
    if (subscriber_) subscriber_->rows_changed(int(index), 1);
    if (list_ && list_->open_files()) list_->open_files()->row_inserted(int32_t(group_index_), index, true);
}

void group_data_source::reveal(int64_t index) {
    if (index >= 0 && subscriber_) subscriber_->reveal_row(int(index), 0, 1);
}

// The removal is reported while group_ is still set, as the row count comes from it. The pointers
// are cleared last, and from then on row_count answers 0.
void group_data_source::detach() {
    if (subscriber_ && group_) {
        subscriber_->begin_changes();
        subscriber_->rows_removed(0, int(group_->tab_count()), false, value());
        subscriber_->end_changes();
    }
    group_ = nullptr;
    list_ = nullptr;
}
