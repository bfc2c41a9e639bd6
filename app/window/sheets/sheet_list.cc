/*
 * Finds the group a request concerns, by index or by searching for a sheet, and passes the request
 * on to it. The groups do the work on tabs, selection and focus; the list keeps the active group's
 * index and the handlers. Calls that start from a sheet go through find, whose tab index and
 * transient flag decide which path they take. Changes to several groups run between begin_change
 * and end_change, which must pair up.
 */
#include "app/window/sheets/sheet_list.h"

#include <algorithm>

#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/open_files_data_source.h"
#include "app/window/sheets/sheet_list_group.h"
#include "ui/control/control.h"

sheet_list::sheet_list(control* window_control, resource_loader* resources)
    : open_files_(new open_files_data_source(this, window_control, resources)) {}

sheet_list::~sheet_list() {
    // Sheets are reference counted and can outlive the list, so they let go of their groups before
    // the groups are destroyed.
    for (auto const& g : groups_) {
        for (SP<sheet> const& s : g->tabs()) s->set_holder(nullptr);
        if (sheet* t = g->transient_sheet()) t->set_holder(nullptr);
    }
    open_files_->forget_list();
    groups_.clear();
}

void sheet_list::add_handler(handler* h) {
    // A handler added twice is kept once, so it hears each event once.
    if (h && !is_handler(h)) handlers_.push_back(h);
}

void sheet_list::remove_handler(handler* h) { std::erase(handlers_, h); }

bool sheet_list::is_handler(handler* h) const {
    return std::find(handlers_.begin(), handlers_.end(), h) != handlers_.end();
}

void sheet_list::begin_change() {
    open_files_->begin_changes();
    for (auto const& g : groups_) g->begin_change();
}

void sheet_list::end_change() {
    open_files_->end_changes();
    // Ending a batch notifies handlers, so the loop goes by index and reads the size anew instead
    // of holding an iterator.
    for (size_t k = 0; k < groups_.size(); ++k) groups_[k]->end_change();
}

sheet_list::group* sheet_list::group_at(int32_t index) const {
    return index >= 0 && index < group_count() ? groups_[size_t(index)].get() : nullptr;
}

sheet_list::group* sheet_list::resolve(int32_t index) const { return group_at(index < 0 ? active_group_ : index); }

std::vector<SP<sheet>> sheet_list::all_sheets() const {
    std::vector<SP<sheet>> result;
    for (auto const& g : groups_) result.insert(result.end(), g->tabs().begin(), g->tabs().end());
    return result;
}

std::vector<SP<sheet>> sheet_list::transient_sheets() const {
    std::vector<SP<sheet>> result;
    for (auto const& g : groups_) {
        if (sheet* t = g->transient_sheet()) result.emplace_back(t);
    }
    return result;
}

// A transient sheet can also be one of the tabs: if tab 2 is shown as transient, tab is 2 and
// is_transient is true. The outputs are written only when the sheet is found, so callers set their
// own defaults.
bool sheet_list::find(sheet* s, int32_t* group_index, int64_t* tab, bool* is_transient) const {
    if (!s) return false;
    for (int32_t k = 0; k < group_count(); ++k) {
        group const& g = *groups_[size_t(k)];
        int64_t index = -1;
        bool const transient = g.transient_sheet() == s;
        if (g.index_of(s, &index) || transient) {
            *group_index = k;
            *tab = index;
            *is_transient = transient;
            return true;
        }
    }
    return false;
}

sheet* sheet_list::active_sheet() const { return active_sheet_in_group(active_group_); }

sheet* sheet_list::active_sheet_in_group(int32_t index) const {
    group* g = group_at(index);
    return g ? g->active_sheet(false) : nullptr;
}

sheet* sheet_list::sheet_at(int32_t group_index, int64_t tab) const {
    group* g = group_at(group_index);
    return g ? g->tab(tab) : nullptr;
}

std::vector<SP<sheet>> sheet_list::selected_sheets(bool prefer_transient) const {
    group* g = group_at(active_group_);
    return g ? g->selected_sheets(prefer_transient) : std::vector<SP<sheet>>{};
}

std::vector<SP<sheet>> sheet_list::sheets_in_stack_order(int32_t index) const {
    std::vector<SP<sheet>> result;
    if (group* g = group_at(index)) {
        for (stack_entry e : g->stack()) result.push_back(g->tabs()[e.index]);
    }
    return result;
}

// Counts tabs only, so is_empty can be true while a transient sheet outside the tabs is showing.
size_t sheet_list::sheet_count() const {
    size_t n = 0;
    for (auto const& g : groups_) n += g->tabs().size();
    return n;
}

size_t sheet_list::transient_count() const { return transient_sheets().size(); }

bool sheet_list::is_semi_transient(sheet* s) const {
    int32_t g = 0;
    int64_t tab = -1;
    bool transient = false;
    // A null sheet fails in find, so s is not dereferenced then.
    return find(s, &g, &tab, &transient) && tab >= 0 && s->is_semi_transient();
}

bool sheet_list::is_transient(sheet* s) const {
    int32_t g = 0;
    int64_t tab = -1;
    bool transient = false;
    return find(s, &g, &tab, &transient) && transient;
}

sheet* sheet_list::sheet_of_container(control* c) const {
    if (!c) return nullptr;
    for (auto const& g : groups_) {
        for (SP<sheet> const& s : g->tabs()) {
            if (s->container_control() == c) return s.get();
        }
        if (sheet* t = g->transient_sheet(); t && t->container_control() == c) return t;
    }
    return nullptr;
}

group_data_source* sheet_list::group_data_source_of(int32_t index) const {
    group* g = group_at(index);
    return g ? g->data_source() : nullptr;
}

// Gives the new tab's index, or -1 when the group does not exist or refuses the sheet, being null
// or already held.
int64_t sheet_list::insert_sheet(SP<sheet> const& s, int32_t group_index, bool select, int64_t tab) {
    group* g = resolve(group_index);
    return g ? g->insert_sheet(s, select, tab, true) : -1;
}

void sheet_list::set_transient_sheet(SP<sheet> const& s, int32_t group_index, bool focus) {
    if (group* g = resolve(group_index)) g->set_transient_sheet(s, focus);
}

bool sheet_list::select_sheet(sheet* s, bool toggle) {
    int32_t k = 0;
    int64_t tab = -1;
    bool transient = false;
    if (!find(s, &k, &tab, &transient) || transient || tab < 0) return false;
    groups_[size_t(k)]->select(tab, toggle, select_focus | select_reveal);
    return true;
}

bool sheet_list::close_sheet(sheet* s, uint32_t flags) {
    int32_t k = 0;
    int64_t tab = -1;
    bool transient = false;
    if (!find(s, &k, &tab, &transient)) return false;
    group& g = *groups_[size_t(k)];
    // A sheet outside the tabs can only be the transient one, which has no tab to remove.
    if (tab < 0) {
        g.clear_transient_sheet(true, true);
        return true;
    }
    // The mask keeps callers from switching off reselection. The result tells whether the
    // selection was affected, not whether a tab went: closing an unselected tab while others stay
    // selected gives false.
    return g.remove_tab(tab, flags & (remove_notify | remove_no_animation));
}

void sheet_list::promote_transient_sheet(sheet* s) {
    int32_t k = 0;
    int64_t tab = -1;
    bool transient = false;
    if (find(s, &k, &tab, &transient) && transient) groups_[size_t(k)]->promote_transient_sheet();
}

void sheet_list::set_preview_sheets(std::vector<SP<sheet>> const& sheets, int32_t group_index) {
    if (group* g = resolve(group_index)) g->set_preview_sheets(sheets);
}

bool sheet_list::cycle_stack(int steps) {
    group* g = group_at(active_group_);
    return g && g->cycle_stack(steps, select_focus | select_reveal);
}

sheet* sheet_list::find_duplicate_near_focus(sheet* s) const {
    int32_t k = 0;
    int64_t own = -1;
    bool transient = false;
    if (!find(s, &k, &own, &transient) || own < 0) return nullptr;
    group const& g = *groups_[size_t(k)];
    int64_t focus = -1;
    if (!g.focus_index(true, &focus)) return nullptr;
    if (focus == own) return s;
    std::vector<uint32_t> const& selected = g.selection().indices();
    auto at = std::find(selected.begin(), selected.end(), uint32_t(focus));
    if (at == selected.end()) return nullptr;
    if (g.selection().contains(uint32_t(own))) return nullptr;
    // The span runs between the selected neighbours of the focused tab: with 2, 5 and 9 selected
    // and the focus on 5, it is 2 to 9. A sheet inside it is its own answer; otherwise a tab there
    // with the same name and file is sought.
    int64_t const lo = at == selected.begin() ? 0 : int64_t(*(at - 1));
    int64_t const hi = at + 1 == selected.end() ? g.tab_count() - 1 : int64_t(*(at + 1));
    if (own >= lo && own <= hi) return s;
    for (int64_t i = lo; i < hi; ++i) {
        sheet* t = g.tab(i);
        if (t->name() == s->name() && t->file_name() == s->file_name()) return t;
    }
    return nullptr;
}

void sheet_list::set_active_group(int32_t index) {
    if (index == active_group_ || !group_at(index)) return;
    int32_t const previous = active_group_;
    // Set before the handlers run, so a nested call for the same group returns at once.
    active_group_ = index;
    if (group* old = group_at(previous)) {
        if (sheet* s = old->active_sheet(false); s && s->content_control()) {
            s->content_control()->remove_attributes(attr_highlighted, false);
        }
    }
    if (sheet* s = groups_[size_t(index)]->active_sheet(false); s && s->content_control()) {
        s->content_control()->add_attributes(attr_highlighted, false);
    }
    notify([&](handler* h) { h->on_active_group_changed(index, previous); });
}

void sheet_list::focus_group(int32_t index) {
    if (!group_at(index)) return;
    // The role is set first because an empty group's focus returns without taking it. For other
    // groups, the set_active_group call inside focus then finds nothing to do.
    set_active_group(index);
    groups_[size_t(index)]->focus();
}

void sheet_list::clear() {
    begin_change();
    for (auto const& g : groups_) {
        g->clear_transient_sheet(false, false);
        // Goes from the back so the remaining indices stay valid, and without reselection, which
        // would pick tabs that are about to close. The groups themselves stay.
        for (int64_t i = g->tab_count() - 1; i >= 0; --i) {
            g->remove_tab(i, remove_notify | remove_no_animation | remove_no_reselect);
        }
    }
    end_change();
}
