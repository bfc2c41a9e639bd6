// The selection operations of a layout group and its recently-used stack.

#include <algorithm>

#include "app/window/sheets/sheet_list_group.h"

int64_t sheet_list::group::selection_edge(bool lowest) const {
    return lowest ? first_selected_index() : nearest_selected(tab_count(), true);
}

// An index out of range changes nothing. With toggle, a tab that was switched off passes the focus
// to the highest index still selected; otherwise the focus goes to the tab itself. The stack is
// reordered after the change is closed, unless select_keep_stack is given.
void sheet_list::group::select(int64_t index, bool toggle, uint32_t flags) {
    if (index < 0 || index >= tab_count()) return;
    begin_change();
    drop_transient();
    uint32_t const i = uint32_t(index);
    bool selected = true;
    if (toggle) {
        selected = selection_.toggle(i);
    } else if (flags & select_extend) {
        selection_.add(i);
    } else {
        selection_.set({i});
    }
    // The last selected tab cannot be deselected.
    if (selection_.empty()) {
        selection_.add(i);
        selected = true;
    }
    announce_selection();
    if (flags & select_focus) set_focus(selected ? index : int64_t(selection_.indices().back()), true);
    if (flags & select_reveal) reveal(index);
    end_change();
    if (!(flags & select_keep_stack)) update_stack();
}

// Indices out of range are dropped, and if none is left the old selection stays. A current index
// outside the new selection is replaced by the first selected one, so the focus always goes to a
// selected tab.
void sheet_list::group::select_indices(std::vector<int64_t> const& list, int64_t current) {
    std::vector<uint32_t> valid;
    for (int64_t i : list) {
        if (i >= 0 && i < tab_count()) valid.push_back(uint32_t(i));
    }
    if (valid.empty()) return;
    begin_change();
    drop_transient();
    selection_.set(valid);
    announce_selection();
    if (current < 0 || current >= tab_count() || !selection_.contains(uint32_t(current))) {
        current = first_selected_index();
    }
    set_focus(current, true);
    reveal(current);
    end_change();
    update_stack();
}

void sheet_list::group::select_range(int64_t end, bool clear, uint32_t flags) {
    if (end < 0 || end >= tab_count()) return;
    begin_change();
    drop_transient();
    // The range starts at the top of the stack, not at the focus, and is read after
    // drop_transient. From 5 to an end of 2, it adds 2, 3, 4 and 5; without clear these join the
    // old selection.
    uint32_t const a = stack_top_index();
    uint32_t const b = uint32_t(end);
    if (clear) selection_.clear();
    for (uint32_t i = std::min(a, b); i <= std::max(a, b); ++i) selection_.add(i);
    announce_selection();
    if (flags & select_focus) set_focus(end, true);
    if (flags & select_reveal) reveal(end);
    end_change();
    update_stack();
}

void sheet_list::group::select_adjacent(int64_t delta, uint32_t flags) {
    begin_change();
    drop_transient();
    if (!tabs_.empty()) {
        int64_t b = 0;
        bool collapsed = false;
        if (flags & select_extend) {
            b = selection_edge(delta < 1);
        } else if (selection_.size() >= 2) {
            // Without extend, a multiple selection first collapses to its edge on the side of the
            // move, and delta is not applied.
            select(delta < 0 ? selection_.indices().front() : selection_.indices().back(), false, flags);
            collapsed = true;
        } else {
            b = transient_ || focus_index_ == -1 ? int64_t(stack_top_index()) : focus_index_;
        }
        if (!collapsed) {
            int64_t const n = tab_count();
            // The remainder is taken twice because it can be negative in C++: with 5 tabs, going
            // from 0 by -1 gives -1, then 4. The move therefore wraps at both ends.
            select(((b + delta) % n + n) % n, false, flags);
        }
    }
    end_change();
}

void sheet_list::group::select_listed_by_steps(int64_t count, uint32_t flags) {
    begin_change();
    drop_transient();
    if (!tabs_.empty()) {
        int64_t a = flags & select_extend ? selection_edge(count < 1) : int64_t(stack_top_index());
        int64_t const step = count < 0 ? -1 : 1;
        // Each step passes over unlisted tabs and counts only when it lands on a listed one.
        // Unlike select_adjacent this does not wrap: if none is left in that direction, a keeps
        // the last tab reached.
        for (int64_t left = count < 0 ? -count : count; left > 0; --left) {
            int64_t next = a + step;
            while (next >= 0 && next < tab_count() && tabs_[size_t(next)]->is_unlisted()) next += step;
            if (next < 0 || next >= tab_count()) break;
            a = next;
        }
        select(a, false, flags);
    }
    end_change();
}

// Moves by whole runs, a run being an entry and the continues entries after it, that is, tabs
// selected together. With the stack 3, 1 (continues), 0, 2 and tabs 1 and 3 selected, one step
// forward selects 0, and one step back wraps to 2. The stack is not reordered here. False means
// that the stack is empty or each tab is already selected.
bool sheet_list::group::cycle_stack(int64_t steps, uint32_t flags) {
    if (stack_.empty() || selection_.size() == tabs_.size()) return false;
    begin_change();
    drop_transient();
    uint32_t const first = first_selected_index();
    size_t at = 0;
    auto found = std::find_if(stack_.begin(), stack_.end(), [&](stack_entry e) { return e.index == first; });
    if (found == stack_.end()) {
        steps = 0;
    } else {
        at = size_t(found - stack_.begin());
    }
    auto run_start = [&](size_t k) {
        while (k > 0 && stack_[k].continues) --k;
        return k;
    };
    if (steps < 0) {
        // Going back has to start from the head of the present run, or the first step would land
        // on that same run.
        at = run_start(at);
        for (int64_t s = steps; s < 0; ++s) at = at == 0 ? run_start(stack_.size() - 1) : run_start(at - 1);
    }
    for (int64_t s = 0; s < steps; ++s) {
        size_t k = at + 1;
        while (k < stack_.size() && stack_[k].continues) ++k;
        at = k < stack_.size() ? k : 0;
    }
    if (!(flags & select_extend)) selection_.clear();
    selection_.add(stack_[at].index);
    for (size_t k = at + 1; k < stack_.size() && stack_[k].continues; ++k) selection_.add(stack_[k].index);
    announce_selection();
    if (flags & select_focus) set_focus(first_selected_index(), true);
    if (flags & select_reveal) reveal(first_selected_index());
    end_change();
    return true;
}

// Takes a stack only if it is a permutation of the tabs and does not begin inside a run. The tests
// come before the move, so a refused stack leaves the present one as it was.
bool sheet_list::group::restore_stack(std::vector<stack_entry> stack) {
    if (stack.size() != tabs_.size() || (!stack.empty() && stack[0].continues)) return false;
    std::vector<bool> seen(tabs_.size(), false);
    for (stack_entry e : stack) {
        if (e.index >= tabs_.size() || seen[e.index]) return false;
        seen[e.index] = true;
    }
    stack_ = std::move(stack);
    notify([](sheet_list::handler* h) { h->on_stack_changed(); });
    return true;
}

// Moves the selected tabs to the front as one run, keeping the relative order of both parts. An
// empty selection leaves the stack alone.
void sheet_list::group::update_stack() {
    if (selection_.empty()) return;
    std::vector<stack_entry> taken;
    std::vector<stack_entry> kept;
    for (size_t k = 0; k < stack_.size(); ++k) {
        if (!selection_.contains(stack_[k].index)) {
            kept.push_back(stack_[k]);
            continue;
        }
        // When the head of a run is taken, the next entry becomes the head, so the rest does not
        // attach to the run before it. From 2, 0 (continues), 1 with 2 selected, the result is
        // three separate runs.
        if (!stack_[k].continues && k + 1 < stack_.size()) stack_[k + 1].continues = 0;
        taken.push_back(stack_[k]);
    }
    for (size_t k = 0; k < taken.size(); ++k) taken[k].continues = k == 0 ? 0 : 1;
    taken.insert(taken.end(), kept.begin(), kept.end());
    stack_ = std::move(taken);
    notify([](sheet_list::handler* h) { h->on_stack_changed(); });
}
