/*
 * Holds one group's tabs and keeps the selection, focus, current tab, stack and transient index in
 * step as tabs come and go. Changes run in batches: while depth_ is above 0, focus, reveal and
 * news of the selection or current tab are only noted in the pending fields, and the outermost
 * end_change carries them out. A transient sheet stands in front of the tabs and counts as active
 * and current while the selection waits behind it. It is either held apart, with transient_index_
 * at -1, or borrowed from the tabs, with its index kept there. Sheets report back through their
 * holder, and the group turns that into changes of its own and notices to the handlers.
 */
#include "app/window/sheets/sheet_list_group.h"

#include <algorithm>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/sheets/open_files_data_source.h"
#include "core/dcheck.h"
#include "ui/control/control.h"

sheet_list::group::~group() {
    attach_data_source(nullptr);
    for (SP<sheet> const& s : tabs_) {
        // A sheet that another group holds by now keeps that holder.
        if (s->holder() == this) s->set_holder(nullptr);
    }
    if (transient_ && transient_->holder() == this) transient_->set_holder(nullptr);
}

sheet_list* sheet_list::group::list() const { return source_ ? source_->list() : nullptr; }

int32_t sheet_list::group::index() const { return source_ ? static_cast<int32_t>(source_->group_index()) : -1; }

bool sheet_list::group::is_active() const {
    sheet_list* l = list();
    return l && l->active_group() == index();
}

void sheet_list::group::highlight(sheet* s, bool on) {
    if (!s) return;
    if (control* c = s->content_control()) c->set_attribute(attr_highlighted, on, false);
}

// --- batches

void sheet_list::group::begin_change() {
    // Only the outermost batch reaches the source, matching the single end_changes in end_change.
    if (depth_++ == 0 && source_) source_->begin_changes();
}

void sheet_list::group::end_change() {
    // A call without an open batch is ignored. Past this line depth_ is 0, so the calls below act
    // at once instead of noting themselves again.
    if (depth_ <= 0 || --depth_ > 0) return;
    bool const was_notifying = notifying_;
    // While this is set, on_sheet_focused ignores the focus events that the work below sets off.
    notifying_ = true;
    if (std::exchange(pending_labels_, false)) update_label_suffixes();
    // The selection comes before the current tab, because announce_selection may choose a new
    // current tab. Each flag is cleared before its work, so a nested batch does not repeat it.
    if (std::exchange(pending_selection_, false)) announce_selection();
    if (std::exchange(pending_current_, false)) {
        sheet* s = current_sheet();
        int32_t const g = this->index();
        notify([&](sheet_list::handler* h) { h->on_sheet_activated(s, g); });
        if (current_index_ >= 0 && current_index_ < tab_count()) reveal(current_index_);
    }
    if (std::exchange(pending_focus_, false)) {
        focus();
        focus_pane_ = true;
    }
    // An explicit reveal comes last, so it has the final word. The range is checked because tabs
    // may have gone since it was noted.
    int64_t const r = std::exchange(pending_reveal_, -1);
    if (r >= 0 && r < tab_count()) reveal(r);
    notifying_ = was_notifying;
    if (source_) source_->end_changes();
    CORVANE_DCHECK(check_group_invariants(*this));
}

// --- queries

sheet* sheet_list::group::tab(int64_t index) const {
    return index >= 0 && index < tab_count() ? tabs_[size_t(index)].get() : nullptr;
}

sheet* sheet_list::group::active_sheet(bool exclude_transient) const {
    // With a transient sheet showing, exclude_transient gives null; it does not fall back to the
    // focused tab.
    if (transient_) return exclude_transient ? nullptr : transient_.get();
    return tab(focus_index_);
}

sheet* sheet_list::group::current_sheet() const { return transient_ ? transient_.get() : tab(current_index_); }

bool sheet_list::group::is_selected(int64_t index) const {
    // The real selection is hidden behind a transient sheet, so only a borrowed tab counts as
    // selected.
    if (transient_) return index >= 0 && index == transient_index_;
    return index >= 0 && index < tab_count() && selection_.contains(uint32_t(index));
}

std::vector<SP<sheet>> sheet_list::group::selected_sheets(bool prefer_transient) const {
    if (prefer_transient && transient_) return {transient_};
    std::vector<SP<sheet>> result;
    for (uint32_t i : selection_.indices()) result.push_back(tabs_[i]);
    return result;
}

bool sheet_list::group::index_of(sheet* s, int64_t* index) const {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].get() == s) {
            *index = int64_t(i);
            return true;
        }
    }
    return false;
}

bool sheet_list::group::focus_index(bool even_with_transient, int64_t* index) const {
    if (focus_index_ == -1 || (transient_ && !even_with_transient)) return false;
    *index = focus_index_;
    return true;
}

uint32_t sheet_list::group::first_selected_index() const {
    return selection_.empty() ? 0 : selection_.indices().front();
}

// Entries with `continues` set belong to the run before them, and the last entry of the first run
// is returned. For a stack of 4, 6 (continues), 2 that is 6, so insertion_index opens the next tab
// at 7.
uint32_t sheet_list::group::stack_top_index() const {
    if (tabs_.empty() || stack_.empty()) return 0;
    size_t last = 0;
    while (last + 1 < stack_.size() && stack_[last + 1].continues) ++last;
    return stack_[last].index;
}

// With 2, 5 and 8 selected, index 3 gives 5; index 5 gives 5 with at_or_after and 8 without. Past
// the last selected tab the answer stays 8.
uint32_t sheet_list::group::nearest_selected(int64_t index, bool at_or_after) const {
    if (tabs_.empty() || selection_.empty()) return 0;
    uint32_t const highest = selection_.indices().back();
    if (index >= int64_t(highest)) return highest;
    int64_t const from = at_or_after ? index : index + 1;
    for (uint32_t i : selection_.indices()) {
        if (int64_t(i) >= from) return i;
    }
    return highest;
}

int64_t sheet_list::group::insertion_index(int64_t requested) const {
    // tab_count() itself is valid and means append; any other value out of range leaves the choice
    // to the list's setting.
    if (requested >= 0 && requested <= tab_count()) return requested;
    sheet_list* l = list();
    if (l && !l->open_tabs_after_current()) return tab_count();
    if (tabs_.empty()) return 0;
    return int64_t(stack_top_index()) + 1;
}

// Unlisted tabs take no row: if tab 1 of four is unlisted, tab 3 is at row 2 and tab 1 gives -1.
int64_t sheet_list::group::open_files_row(int64_t index) const {
    if (index < 0 || index >= tab_count() || tabs_[size_t(index)]->is_unlisted()) return -1;
    int64_t row = 0;
    for (int64_t i = 0; i < index; ++i) {
        if (!tabs_[size_t(i)]->is_unlisted()) ++row;
    }
    return row;
}

sheet* sheet_list::group::find_duplicate(sheet* s) const {
    int64_t own = -1;
    if (!s || !index_of(s, &own)) return nullptr;
    // Only tabs after the last selected one are considered. If s is there it is its own answer;
    // otherwise the first tab there with the same name and file is taken.
    int64_t const h = selection_.empty() ? -1 : int64_t(selection_.indices().back());
    if (own > h && !selection_.contains(uint32_t(own))) return s;
    for (int64_t i = h + 1; i < tab_count(); ++i) {
        sheet* t = tabs_[size_t(i)].get();
        if (i != own && t->name() == s->name() && t->file_name() == s->file_name()) return t;
    }
    return nullptr;
}

// --- index bookkeeping

void sheet_list::group::adjust_for_insert(uint32_t d) {
    for (stack_entry& e : stack_) {
        if (e.index >= d) ++e.index;
    }
    selection_.shift_up(d, 1);
    // The tab that was at d is now at d + 1, and these follow it. -1 means none and stays as it
    // is.
    for (int64_t* i : {&focus_index_, &current_index_, &transient_index_, &saved_current_}) {
        if (*i >= int64_t(d)) ++*i;
    }
}

void sheet_list::group::adjust_for_removal(uint32_t d) {
    for (size_t k = 0; k < stack_.size();) {
        if (stack_[k].index == d) {
            // When the first entry of a run goes, the next one must start a run, or it would join
            // the run before it. With 4, 6 (continues) in the stack, removing 4 leaves 6 with
            // `continues` at 0.
            if (!stack_[k].continues && k + 1 < stack_.size()) stack_[k + 1].continues = 0;
            stack_.erase(stack_.begin() + long(k));
            continue;
        }
        if (stack_[k].index > d) --stack_[k].index;
        ++k;
    }
    selection_.remove_range(d, 1);
    for (int64_t* i : {&focus_index_, &current_index_, &transient_index_, &saved_current_}) {
        if (*i == int64_t(d)) {
            *i = -1;
        } else if (*i > int64_t(d)) {
            --*i;
        }
    }
}

void sheet_list::group::insert_tab_at(uint32_t d, SP<sheet> const& s) {
    s->set_holder(this);
    tabs_.insert(tabs_.begin() + d, s);
    adjust_for_insert(d);
    if (!s->is_unlisted()) ++listed_count_;
}

SP<sheet> sheet_list::group::erase_tab_at(uint32_t d) {
    // This reference keeps the sheet alive once tabs_ has dropped it.
    SP<sheet> s = tabs_[d];
    if (!s->is_unlisted()) --listed_count_;
    tabs_.erase(tabs_.begin() + d);
    adjust_for_removal(d);
    return s;
}

// --- inserting and removing

int64_t sheet_list::group::insert_sheet(SP<sheet> const& s, bool select, int64_t requested, bool animate) {
    // A sheet has one holder at a time, so it must be removed from its old group before it is
    // inserted.
    if (!s || s->holder()) return -1;
    int64_t const d = insertion_index(requested);
    begin_change();
    drop_transient();
    insert_tab_at(uint32_t(d), s);
    stack_entry const entry{uint32_t(d), 0};
    // A selected tab goes to the front of the stack and an unselected one to the end, in both
    // cases as a run of its own.
    if (select) {
        stack_.insert(stack_.begin(), entry);
    } else {
        stack_.push_back(entry);
    }
    if (source_) source_->rows_inserted(d, animate);
    notify([&](sheet_list::handler* h) { h->on_sheet_added(s.get()); });
    if (select) this->select(d, false, select_focus | select_reveal);
    update_label_suffixes();
    end_change();
    return d;
}

bool sheet_list::group::remove_tab(int64_t index, uint32_t flags) {
    if (index < 0 || index >= tab_count()) return false;
    begin_change();
    // Holds the sheet through the notices sent after its tab is gone.
    SP<sheet> const s = tabs_[size_t(index)];
    // A tab the transient sheet borrows loses that role before it goes.
    if (s == transient_) take_transient_sheet(false, true);
    if (flags & remove_notify) notify([&](sheet_list::handler* h) { h->on_sheet_closing(s.get()); });
    // The row and the selected state must be read before erase_tab_at, which shifts the indices
    // they depend on.
    int64_t const row = open_files_row(index);
    bool const was_selected = selection_.contains(uint32_t(index));
    erase_tab_at(uint32_t(index));
    s->set_holder(nullptr);
    if (source_) source_->rows_removed(index, row, !(flags & remove_no_animation));
    notify([&](sheet_list::handler* h) { h->on_sheet_removed(s.get()); });

    bool result = false;
    if (selection_.empty() && !(flags & remove_no_reselect) && !tabs_.empty()) {
        // The first run of the stack is selected again as a whole. Without that flag the left
        // neighbour is taken: removing tab 3 selects 2, and removing tab 0 selects the new tab 0.
        if ((flags & remove_reselect_from_stack) && !stack_.empty()) {
            selection_.add(stack_[0].index);
            for (size_t k = 1; k < stack_.size() && stack_[k].continues; ++k) selection_.add(stack_[k].index);
        } else {
            selection_.add(index == 0 ? 0 : uint32_t(index - 1));
        }
        result = true;
    } else if (was_selected) {
        result = true;
    }
    if (result) {
        announce_selection();
        // After the removal, `index` stands for the tab that followed, so the focus goes to the
        // nearest selected tab from there on.
        if (!selection_.empty()) set_focus(nearest_selected(index, true), true);
        update_stack();
    }
    // Must come after erase_tab_at, which reads the unlisted flag to keep listed_count_ right. A
    // preview tab moved to another group therefore arrives as a regular one.
    s->set_flags(s->flags() & ~(sheet_semi_transient | sheet_unlisted));
    update_label_suffixes();
    if (flags & remove_notify) notify([&](sheet_list::handler* h) { h->on_sheet_closed(s.get(), false); });
    end_change();
    return result;
}

// --- the transient sheet

SP<sheet> sheet_list::group::take_transient_sheet(bool reselect, bool focus_pane) {
    if (!transient_) return nullptr;
    begin_change();
    SP<sheet> const t = std::move(transient_);
    transient_ = nullptr;
    // Undoes the muting in set_transient_sheet: the selection reports to the source again.
    selection_.set_handler(source_.get());
    // A sheet held apart leaves the group here. A borrowed tab stays in tabs_ and keeps its
    // holder; only its selected mark in the source goes.
    if (transient_index_ == -1) {
        t->set_holder(nullptr);
        if (source_) source_->rows_removed(-1, -1, false);
        notify([&](sheet_list::handler* h) { h->on_sheet_removed(t.get()); });
    } else if (source_) {
        source_->index_unselected(uint32_t(transient_index_));
    }
    if (reselect) {
        if (source_) {
            // set_transient_sheet told the source that these were unselected, so they are reported
            // again.
            for (uint32_t i : selection_.indices()) source_->index_selected(i);
        }
        announce_selection();
        if (focus_index_ != -1) {
            set_focus(focus_index_, focus_pane);
        } else if (!selection_.empty()) {
            set_focus(first_selected_index(), focus_pane);
        }
    }
    // Reset only now, because the branches above still need to know whether the sheet was a tab.
    transient_index_ = -1;
    end_change();
    return t;
}

void sheet_list::group::clear_transient_sheet(bool reselect, bool focus_pane) {
    if (!transient_) return;
    // A borrowed tab is not closing, so no closing or closed notice is sent for it.
    if (transient_index_ != -1) {
        take_transient_sheet(reselect, focus_pane);
        return;
    }
    SP<sheet> const t = transient_;
    notify([&](sheet_list::handler* h) { h->on_sheet_closing(t.get()); });
    take_transient_sheet(reselect, focus_pane);
    notify([&](sheet_list::handler* h) { h->on_sheet_closed(t.get(), true); });
}

void sheet_list::group::set_transient_sheet(SP<sheet> const& s, bool focus_pane) {
    if (s && s->holder() && s->holder() != this) return;
    int64_t b = -1;
    bool const is_tab = s && index_of(s.get(), &b);
    if (s && !is_tab && s->holder() == this && s != transient_) return;
    begin_change();
    // The old selection is restored only when no new sheet follows, since a new one would hide it
    // again at once.
    if (transient_) clear_transient_sheet(!s, focus_pane);
    if (!s) {
        end_change();
        return;
    }
    transient_ = s;
    // The selection itself is kept for later, but the source is told that nothing in it is
    // selected, so that at most the borrowed tab shows as selected.
    selection_.set_handler(nullptr);
    if (source_) {
        for (uint32_t i : selection_.indices()) source_->index_unselected(i);
    }
    if (is_tab) {
        transient_index_ = b;
        if (source_) source_->index_selected(uint32_t(b));
        highlight(s.get(), true);
    } else {
        s->set_holder(this);
        notify([&](sheet_list::handler* h) { h->on_sheet_added(s.get()); });
    }
    set_current(-1, s.get(), true);
    focus_pane_ = focus_pane;
    announce_selection();
    end_change();
}

void sheet_list::group::promote_transient_sheet() {
    if (!transient_) return;
    begin_change();
    // Read first, because take_transient_sheet resets it to -1. That call also clears the holder
    // of a sheet held apart, without which insert_sheet would refuse it.
    int64_t const t = transient_index_;
    SP<sheet> const s = take_transient_sheet(true, true);
    if (t == -1) {
        insert_sheet(s, true, -1, true);
    } else {
        select(t, false, select_focus | select_reveal);
    }
    end_change();
}

void sheet_list::group::make_regular(int64_t index) {
    sheet* s = tab(index);
    if (!s) return;
    bool const was_unlisted = s->is_unlisted();
    // Counted before the flag is cleared, and also without a source, so listed_count_ matches the
    // tabs. A tab that was unlisted gains a row; one already listed only changes its own.
    if (was_unlisted) ++listed_count_;
    s->set_flags(s->flags() & ~(sheet_semi_transient | sheet_unlisted));
    if (!source_) return;
    if (was_unlisted) {
        source_->row_listed(index);
    } else {
        source_->row_changed(index);
    }
}

// --- focus, current and reveal

void sheet_list::group::set_current(int64_t index, sheet* s, bool announce) {
    int64_t announced = index;
    if (index == current_index_) {
        // One transient sheet may have replaced another with the index still at -1, so the new one
        // needs its highlight.
        if (index == -1 && is_active()) highlight(transient_.get(), true);
        announced = -1;
    } else {
        int64_t const old = current_index_;
        current_index_ = index;
        if (is_active()) {
            // A tab keeps its highlight while a transient sheet covers it and is remembered in
            // saved_current_. It loses the highlight here, once a tab becomes current again.
            if (old == -1) {
                highlight(tab(saved_current_), false);
                saved_current_ = -1;
            } else if (index == -1) {
                saved_current_ = old;
            } else {
                highlight(tab(old), false);
            }
            if (s) highlight(index == -1 ? transient_.get() : tab(index), true);
        }
        if (source_) {
            if (old >= 0) source_->row_changed(old);
            if (index >= 0) source_->row_changed(index);
        }
    }
    if (!announce) return;
    bool const valid = announced >= 0 && announced < tab_count();
    // Within a batch only a real change to a tab is noted; end_change then announces whatever is
    // current by that time.
    if (depth_ > 0) {
        if (valid) pending_current_ = true;
        return;
    }
    int32_t const g = this->index();
    notify([&](sheet_list::handler* h) { h->on_sheet_activated(s, g); });
    if (valid) reveal(announced);
}

// Besides a tab index, -1 means the transient sheet and -2 the active one. Gives true only when
// the highlight really changed.
bool sheet_list::group::set_highlight(int64_t which, bool on) {
    sheet* s = nullptr;
    int64_t row = -1;
    if (which == -1) {
        s = transient_.get();
    } else if (which == -2) {
        s = active_sheet(false);
        if (!transient_) row = focus_index_;
    } else {
        s = tab(which);
        row = which;
    }
    control* c = s ? s->content_control() : nullptr;
    if (!c || bool(c->attributes() & attr_highlighted) == on) return false;
    c->set_attribute(attr_highlighted, on, false);
    if (row >= 0 && source_) {
        source_->begin_changes();
        source_->row_changed(row);
        source_->end_changes();
    }
    return true;
}

void sheet_list::group::set_focus(int64_t index, bool focus_pane) {
    // Stored even within a batch, so the focus() call in end_change finds the latest choice.
    focus_index_ = index;
    if (depth_ > 0) {
        pending_focus_ = true;
        focus_pane_ = focus_pane;
        return;
    }
    sheet* s = tab(index);
    if (!s) return;
    int32_t const g = this->index();
    if (focus_pane) notify([&](sheet_list::handler* h) { h->focus_group(g); });
    if (control* c = s->container_control(); c && c->parent()) c->focus(c->parent());
    reveal(index);
    set_current(index, s, true);
    if (sheet_list* l = list()) l->set_active_group(g);
}

void sheet_list::group::focus() {
    if (depth_ > 0) {
        pending_focus_ = true;
        return;
    }
    // An emptied group (its tabs moved away) does not take the active role.
    if (!transient_ && tabs_.empty()) return;
    int32_t const g = this->index();
    if (transient_) {
        if (focus_pane_) notify([&](sheet_list::handler* h) { h->focus_group(g); });
        if (control* c = transient_->container_control(); c && c->parent()) c->focus(c->parent());
        set_current(-1, transient_.get(), true);
    } else {
        // With no focused tab the first one takes the focus. set_focus already makes the group
        // active, so the call below then changes nothing.
        set_focus(focus_index_ == -1 ? 0 : focus_index_, focus_pane_);
    }
    if (sheet_list* l = list()) l->set_active_group(g);
}

void sheet_list::group::reveal(int64_t index) {
    if (depth_ > 0) {
        // There is one slot, so the last request in a batch wins.
        pending_reveal_ = index;
        return;
    }
    if (source_) source_->reveal(index);
}

void sheet_list::group::announce_selection() {
    if (depth_ > 0) {
        pending_selection_ = true;
        return;
    }
    int64_t activate = -1;
    // Keeps two rules: a group with tabs has a selection, and a current tab is part of it. With 1
    // and 4 selected and tab 2 current, tab 4 becomes current.
    if (selection_.empty() && !tabs_.empty()) {
        selection_.add(0);
        // Set without announcing, so that on_selection_changed goes out before on_sheet_activated.
        set_current(0, tabs_[0].get(), false);
        activate = 0;
    } else if (current_index_ >= 0 && current_index_ < tab_count() &&
               !selection_.contains(uint32_t(current_index_))) {
        // The selection is not empty here: with tabs the branch above would have filled it, and
        // without tabs the range check fails.
        uint32_t const highest = selection_.indices().back();
        set_current(highest, tabs_[highest].get(), false);
        activate = highest;
    }
    int32_t const g = this->index();
    notify([&](sheet_list::handler* h) { h->on_selection_changed(g); });
    if (activate >= 0) {
        sheet* s = tabs_[size_t(activate)].get();
        notify([&](sheet_list::handler* h) { h->on_sheet_activated(s, g); });
        if (source_) source_->reveal(activate);
    }
}

void sheet_list::group::attach_data_source(SP<group_data_source> source) {
    if (source == source_) return;
    if (source_) {
        if (selection_.listener() == source_.get()) selection_.set_handler(nullptr);
        source_->detach();
    }
    source_ = std::move(source);
    if (source_) {
        source_->attach(this);
        // While a transient sheet shows, the selection stays muted; take_transient_sheet connects
        // it to the source later.
        if (!transient_) selection_.set_handler(source_.get());
    }
}

// --- as the sheets' handler

void sheet_list::group::on_sheet_focused(sheet* s) {
    if (notifying_) return;
    int32_t const g = this->index();
    // Comes before set_current, which moves highlights only in the active group.
    if (sheet_list* l = list()) l->set_active_group(g);
    if (transient_) {
        set_current(-1, transient_.get(), true);
        return;
    }
    int64_t i = -1;
    // Focus in a tab outside the selection does not move the group's focus index.
    if (index_of(s, &i) && selection_.contains(uint32_t(i))) {
        focus_index_ = i;
        set_current(i, s, true);
    }
}

void sheet_list::group::on_sheet_modified(sheet* s) {
    int64_t i = -1;
    // An edit turns a transient sheet held apart into a tab. A borrowed tab keeps its transient
    // role and at most stops being a preview.
    if (s == transient_.get() && transient_index_ == -1) {
        promote_transient_sheet();
    } else if (index_of(s, &i) && s->is_semi_transient()) {
        make_regular(i);
    }
}

void sheet_list::group::on_sheet_saved(sheet* s) {
    int64_t i = -1;
    // Unlike an edit, saving also promotes a transient sheet that is borrowed from the tabs, which
    // selects that tab.
    if (s == transient_.get()) {
        promote_transient_sheet();
    } else if (index_of(s, &i) && s->is_semi_transient()) {
        make_regular(i);
    }
}

void sheet_list::group::on_sheet_status_changed(sheet* s) {
    // labelling_ is tried as the index first, which spares the search when it names this sheet.
    // Handlers are told even if the sheet is not a tab.
    int64_t i = labelling_;
    if (source_ && ((i >= 0 && tab(i) == s) || index_of(s, &i))) source_->row_changed(i);
    notify([&](sheet_list::handler* h) { h->on_sheet_status_changed(s); });
}

void sheet_list::group::on_sheet_renamed(sheet*) { update_label_suffixes(); }

void sheet_list::group::schedule_session_save(sheet*) {
    notify([](sheet_list::handler* h) { h->schedule_session_save(); });
}

void sheet_list::group::schedule_session_save_soon(sheet*) {
    notify([](sheet_list::handler* h) { h->schedule_session_save_soon(); });
}

void sheet_list::group::close_sheet(sheet* s) {
    int64_t i = -1;
    // The tabs are searched first, so a borrowed tab is closed as a tab, and remove_tab ends its
    // transient role. The next selection comes from the stack, not from the left neighbour.
    if (index_of(s, &i)) {
        remove_tab(i, remove_notify | remove_reselect_from_stack | remove_no_animation);
    } else if (s == transient_.get()) {
        clear_transient_sheet(true, true);
    }
}
