// Closing sheets through their own prompts, one at a time, and changing
// which tabs of the active group are selected or focused.

#include <algorithm>

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "platform/interfaces/window.h"

namespace {

// Shared by most closings here; close_unselected and close_sheets_then pass remove_notify alone.
constexpr uint32_t close_flags = remove_notify | remove_reselect_from_stack;

// Asks each sheet of the list that needs it, in list order, one dialog at
// a time; only after the last yes are they all removed. One cancel keeps
// every sheet of the list.
void close_sheets_in_turn(window* native, SP<sheet_list> list, std::vector<SP<sheet>> sheets, uint32_t flags,
                          function<void(bool) &&> done, size_t start) {
    // Sheets that need no prompt are passed over but not yet removed. With A clean, B unsaved and
    // C clean, only B is asked about; after a yes, `start` is 2, C is passed over and all three go
    // together.
    size_t i = start;
    while (i < sheets.size() && sheets[i]->can_close_without_prompt()) ++i;
    // An empty list lands here at once and reports true.
    if (i == sheets.size()) {
        for (SP<sheet> const& s : sheets) list->close_sheet(s.get(), flags);
        if (done) std::move(done)(true);
        return;
    }
    // This reference is taken first because `sheets` is moved into the callback given to this
    // sheet's own close().
    SP<sheet> const asked = sheets[i];
    list->select_sheet(asked.get(), false);
    // The callback owns everything the next round needs, so the chain can go on after this
    // function has returned. It is mutable because it moves the list and `done` onwards.
    asked->close(native, [native, list, sheets = std::move(sheets), flags, done = std::move(done),
                          next = i + 1](bool go_on) mutable {
        if (!go_on) {
            if (done) std::move(done)(false);
            return;
        }
        close_sheets_in_turn(native, std::move(list), std::move(sheets), flags, std::move(done), next);
    });
}

// The tabs from the last back to `first`, leaving out `skip` and, with
// keep_selected, the selected ones.
std::vector<SP<sheet>> tabs_backwards(sheet_list::group& g, int64_t first, bool keep_selected, int64_t skip = -1) {
    // The result holds references rather than indices, so it stays valid while tabs are removed.
    // With five tabs and `first` 2 it lists tabs 4, 3 and 2.
    std::vector<SP<sheet>> out;
    for (int64_t i = g.tab_count() - 1; i >= first; --i) {
        if (i == skip || (keep_selected && g.is_selected(i))) continue;
        out.push_back(SP<sheet>(g.tab(i)));
    }
    return out;
}

// Saves one sheet after another, each started from the callback of the one before. A save that
// reports false ends the chain, leaving the later sheets unsaved.
void save_in_turn(window* native, std::vector<SP<sheet>> sheets, size_t i) {
    if (i >= sheets.size()) return;
    SP<sheet> const s = sheets[i];
    s->save(native, [native, sheets = std::move(sheets), i](bool saved) mutable {
        if (saved) save_in_turn(native, std::move(sheets), i + 1);
    });
}

// Callers take front() and back() as the leftmost and rightmost selected tab and run binary
// searches on the result, so they depend on ascending order.
std::vector<uint32_t> selected_indices(sheet_list::group const& g) { return g.selection().indices(); }

}  // namespace

// --- closing

void edit_window::close_active_sheet() {
    sheet* s = active_sheet();
    if (!s) return;
    // The answer may come later, so the callback holds its own references to the sheet and the
    // list.
    SP<sheet> keep(s);
    SP<::sheet_list> list = sheets_;
    s->close(control::window(), [keep, list](bool go_on) {
        if (go_on) list->close_sheet(keep.get(), close_flags);
    });
}

// Sheets a file just written keeps go without a prompt; a workspace that
// could not be written keeps nothing, so every unsaved sheet is asked about.
void edit_window::close_sheets_for_switch(int mode, function<void(bool) &&> done) {
    // The workspace is written first, because the next line asks whether it keeps the unsaved
    // text.
    save_workspace();
    // Mode 2 turns keeping on whatever became of the workspace.
    bool const keep = mode == 2 || workspace_keeps_unsaved_text();
    std::vector<SP<sheet>> closing;
    std::vector<SP<sheet>> kept;
    auto sort_out = [&](SP<sheet> const& s) {
        // A sheet stays only if keeping is on, it can be stored in a session, and it is not among
        // those left out of the session. The rest go through the closing prompts.
        bool const stays = keep && s->can_store_in_session() &&
                           std::find(left_out_of_session_.begin(), left_out_of_session_.end(), s) ==
                               left_out_of_session_.end();
        (stays ? kept : closing).push_back(s);
    };
    // The active sheet is sorted first, so if it needs a prompt, that prompt comes first; the loop
    // below then leaves it out to avoid listing it twice.
    sheet* const active = active_sheet();
    if (active) sort_out(SP<sheet>(active));
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (s.get() != active) sort_out(s);
    }
    close_sheets_in_turn(control::window(), sheets_, std::move(closing), close_flags,
                         [kept = std::move(kept), done = std::move(done)](bool go_on) mutable {
                             // Kept sheets are not removed from the list; they only get their
                             // closing hook, and only once no prompt was cancelled.
                             if (go_on) {
                                 for (SP<sheet> const& s : kept) s->run_on_close();
                             }
                             if (done) std::move(done)(go_on);
                         },
                         0);
}

void edit_window::close_window_confirmed() {
    if (!control::window()) return;
    // Keeps the window object alive until the prompts are answered.
    SP<::edit_window> self(this);
    close_sheets_for_switch(0, [self](bool go_on) {
        if (!go_on) return;
        // The flag is set before the native window is told to close. That window is fetched again
        // because it may have gone while the prompts were open.
        self->close_confirmed_ = true;
        if (::window* native = self->control::window()) native->close();
    });
}

// Closes the active sheet, or the window when nothing worth keeping is open. Tabs and transient
// sheets are counted over all groups, so an empty active group alone does not close the window.
void edit_window::close_active_or_window() {
    int64_t tabs = 0;
    int transients = 0;
    sheet* transient = nullptr;
    for (int32_t g = 0; g < sheets_->group_count(); ++g) {
        tabs += sheets_->group_at(g)->tab_count();
        if (sheet* t = sheets_->group_at(g)->transient_sheet()) {
            ++transients;
            transient = t;
        }
    }
    if (tabs == 0 && transients == 0) return close_window_confirmed();
    // A lone transient sheet with no file name and nothing to ask about counts as an empty window.
    // One with a file name is closed first, and the window stays.
    if (tabs == 0 && transients == 1 && transient->file_name().empty() && transient->can_close_without_prompt())
        return close_window_confirmed();
    close_active_sheet();
}

// Gathers the groups in order, each from its last tab to its first, into one list, so a single
// cancel keeps the sheets of every group.
void edit_window::close_all() {
    std::vector<SP<sheet>> all;
    for (int32_t g = 0; g < sheets_->group_count(); ++g) {
        std::vector<SP<sheet>> const backwards = tabs_backwards(*sheets_->group_at(g), 0, false);
        all.insert(all.end(), backwards.begin(), backwards.end());
    }
    close_sheets_in_turn(control::window(), sheets_, std::move(all), close_flags, nullptr, 0);
}

// Closes one sheet through its own prompt. `done`, if given, hears false for a null sheet or a
// cancel and true once the sheet has been removed.
void edit_window::close_sheet(sheet* s, function<void(bool) &&> done) {
    if (!s) {
        if (done) std::move(done)(false);
        return;
    }
    // The sheet is brought forward only when it is going to ask something; otherwise the selection
    // is left alone.
    if (!s->can_close_without_prompt()) sheets_->select_sheet(s, false);
    SP<sheet> keep(s);
    SP<::sheet_list> list = sheets_;
    s->close(control::window(), [keep, list, done = std::move(done)](bool go_on) mutable {
        if (go_on) list->close_sheet(keep.get(), close_flags);
        if (done) std::move(done)(go_on);
    });
}

namespace {

// The group and tab an operation names, or false when it names none.
bool resolve(sheet_list const& list, int group, int tab, sheet_list::group** g, int64_t* index) {
    // A negative group means the active one and a negative tab the focused one. *g may already be
    // set when the answer is false, so callers must test the result before using either output.
    int32_t const gi = group < 0 ? list.active_group() : group;
    *g = list.group_at(gi);
    if (!*g) return false;
    if (tab < 0) {
        int64_t f = -1;
        if (!(*g)->focus_index(false, &f) || f < 0) return false;
        *index = f;
    } else {
        *index = tab;
    }
    return *index < (*g)->tab_count();
}

// Applies the same default for a negative group; callers check for null before using the result.
sheet_list::group* resolve_group(sheet_list const& list, int group) {
    return list.group_at(group < 0 ? list.active_group() : group);
}

}  // namespace

void edit_window::close_by_index(int group, int tab) {
    ::sheet_list::group* g = nullptr;
    int64_t i = -1;
    if (resolve(*sheets_, group, tab, &g, &i)) close_sheet(g->tab(i), nullptr);
}

void edit_window::close_selected(int group) {
    ::sheet_list::group* g = resolve_group(*sheets_, group);
    if (!g) return;
    // The sheets are collected before any is closed, since removing tabs shifts the indices.
    std::vector<SP<sheet>> chosen;
    for (uint32_t i : selected_indices(*g)) chosen.push_back(SP<sheet>(g->tab(i)));
    close_sheets_in_turn(control::window(), sheets_, std::move(chosen), close_flags, nullptr, 0);
}

void edit_window::close_unselected(int group) {
    ::sheet_list::group* g = resolve_group(*sheets_, group);
    if (!g) return;
    std::vector<SP<sheet>> chosen;
    for (int64_t i = g->tab_count() - 1; i >= 0; --i) {
        if (!g->is_selected(i)) chosen.push_back(SP<sheet>(g->tab(i)));
    }
    close_sheets_in_turn(control::window(), sheets_, std::move(chosen), remove_notify, nullptr, 0);
}

void edit_window::close_to_right(int group, int tab, bool include_selected) {
    ::sheet_list::group* g = nullptr;
    int64_t i = -1;
    if (!resolve(*sheets_, group, tab, &g, &i)) return;
    // `include_selected` is inverted into keep_selected. With five tabs and tab 1 named, tabs 4, 3
    // and 2 are candidates, and selected ones are left out unless included.
    close_sheets_in_turn(control::window(), sheets_, tabs_backwards(*g, i + 1, !include_selected), close_flags,
                         nullptr, 0);
}

void edit_window::close_others(int group, int tab) {
    ::sheet_list::group* g = nullptr;
    int64_t i = -1;
    if (!resolve(*sheets_, group, tab, &g, &i)) return;
    // Starting from 0 and skipping `i` takes the tabs on both sides of the named one, selected or
    // not.
    close_sheets_in_turn(control::window(), sheets_, tabs_backwards(*g, 0, false, i), close_flags, nullptr, 0);
}

void edit_window::close_unmodified_to_right(int group, int tab, bool include_selected) {
    ::sheet_list::group* g = nullptr;
    int64_t i = -1;
    if (!resolve(*sheets_, group, tab, &g, &i)) return;
    // No dialog is involved, so each sheet is removed at once and those that would prompt are left
    // open. The list was built beforehand, so removals do not disturb the loop.
    for (SP<sheet> const& s : tabs_backwards(*g, i + 1, !include_selected)) {
        if (s->can_close_without_prompt()) sheets_->close_sheet(s.get(), close_flags);
    }
}

void edit_window::close_unmodified(int group, bool include_selected) {
    ::sheet_list::group* g = resolve_group(*sheets_, group);
    if (!g) return;
    for (SP<sheet> const& s : tabs_backwards(*g, 0, !include_selected)) {
        if (s->can_close_without_prompt()) sheets_->close_sheet(s.get(), close_flags);
    }
}

void edit_window::close_deleted_files(int group) {
    ::sheet_list::group* g = resolve_group(*sheets_, group);
    if (!g) return;
    // The buffer may be the text's only copy now: those with unsaved text
    // are asked about, in turn.
    std::vector<SP<sheet>> asked;
    for (SP<sheet> const& s : tabs_backwards(*g, 0, false)) {
        auto* text = dynamic_cast<text_sheet*>(s.get());
        // Tabs that are not text sheets, or whose state is not 4, stay open.
        if (!text || s->modified_state() != 4) continue;
        if (!text->buffer()->is_dirty()) {
            // Clean sheets go before the first dialog appears, so a later cancel keeps only the
            // unsaved ones.
            sheets_->close_sheet(s.get(), close_flags);
        } else {
            asked.push_back(s);
        }
    }
    close_sheets_in_turn(control::window(), sheets_, std::move(asked), close_flags, nullptr, 0);
}

void edit_window::close_sheets_then(std::vector<SP<sheet>> const& sheets, function<void(bool) &&> done) {
    // Works on a copy of the caller's list. An empty list, or one where nothing prompts, calls
    // `done` with true before this returns.
    close_sheets_in_turn(control::window(), sheets_, sheets, remove_notify, std::move(done), 0);
}

bool edit_window::can_close_all_without_prompt() const {
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (!s->can_close_without_prompt()) return false;
    }
    return true;
}

void edit_window::save_all_in_turn() {
    // Every nonzero state counts as modified. The list is fixed before the first save starts, so
    // sheets changed later are not picked up.
    std::vector<SP<sheet>> modified;
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (s->modified_state() != 0) modified.push_back(s);
    }
    save_in_turn(control::window(), std::move(modified), 0);
}

// --- selecting in the active group

namespace {

sheet_list::group* active(sheet_list const& list) { return list.group_at(list.active_group()); }

// Callers can use *f as a tab index only after a true answer.
bool focus_of(sheet_list::group const& g, int64_t* f) { return g.focus_index(false, f) && *f >= 0; }

}  // namespace

void edit_window::select_sheet(sheet* s) { sheets_->select_sheet(s, false); }

void edit_window::select_by_index(int index) {
    ::sheet_list::group* g = active(*sheets_);
    if (g && index >= 0 && index < g->tab_count()) g->select(index, false, select_focus | select_reveal);
}

sheet* edit_window::sheet_at_index(int index) const {
    ::sheet_list::group* g = active(*sheets_);
    return g && index >= 0 && index < g->tab_count() ? g->tab(index) : nullptr;
}

// Returns 1 if a selected tab lies left of the focus, plus 0x100 if one lies right of it. With
// tabs 1, 3 and 4 selected and the focus on 3, the result is 0x101.
int edit_window::selection_around_focus() const {
    ::sheet_list::group* g = active(*sheets_);
    int64_t f = -1;
    if (!g || !focus_of(*g, &f)) return 0;
    int out = 0;
    for (uint32_t i : selected_indices(*g)) {
        if (int64_t(i) < f) out |= 1;
        if (int64_t(i) > f) out |= 0x100;
    }
    return out;
}

// Uses the same two bits for room beyond the outermost selected tabs. With five tabs and 2 to 4
// selected the result is 1; with only 0 and 4 selected it is 0, since gaps between them do not
// count.
int edit_window::selection_can_grow() const {
    ::sheet_list::group* g = active(*sheets_);
    if (!g) return 0;
    std::vector<uint32_t> const selected = selected_indices(*g);
    if (selected.empty()) return 0;
    int out = 0;
    if (selected.front() != 0) out |= 1;
    if (int64_t(selected.back()) != g->tab_count() - 1) out |= 0x100;
    return out;
}

namespace {

// Toggles the selected tabs `which` picks out, in one batch.
template <class Pick>
void toggle_selected(sheet_list::group& g, std::vector<uint32_t> const& order, Pick which) {
    // `order` is a snapshot of the selected indices, so toggling each picked one unselects it
    // without disturbing the loop. Passing an unselected index would select it instead.
    g.begin_change();
    for (uint32_t i : order) {
        if (which(int64_t(i))) g.select(i, true, 0);
    }
    g.end_change();
}

}  // namespace

void edit_window::unselect_others() {
    ::sheet_list::group* g = active(*sheets_);
    int64_t f = -1;
    if (!g || !focus_of(*g, &f)) return;
    toggle_selected(*g, selected_indices(*g), [f](int64_t i) { return i != f; });
}

void edit_window::unselect_to_left() {
    ::sheet_list::group* g = active(*sheets_);
    int64_t f = -1;
    if (!g || !focus_of(*g, &f)) return;
    toggle_selected(*g, selected_indices(*g), [f](int64_t i) { return i < f; });
}

void edit_window::unselect_to_right() {
    ::sheet_list::group* g = active(*sheets_);
    int64_t f = -1;
    if (!g || !focus_of(*g, &f)) return;
    std::vector<uint32_t> order = selected_indices(*g);
    // Reversing the order unselects from the far right inwards.
    std::reverse(order.begin(), order.end());
    toggle_selected(*g, order, [f](int64_t i) { return i > f; });
}

void edit_window::unselect_current() {
    ::sheet_list::group* g = active(*sheets_);
    int64_t f = -1;
    if (!g || !focus_of(*g, &f)) return;
    std::vector<uint32_t> const before = selected_indices(*g);
    // With fewer than two tabs selected nothing happens, so the selection is not emptied and
    // after.back() below has an element to read.
    if (before.size() < 2) return;
    g->begin_change();
    g->select(f, true, 0);
    std::vector<uint32_t> const after = selected_indices(*g);
    // The focus goes to the next selected tab on the right, or else to the last one left. From 1,
    // 3 and 5 with the focus on 3 it moves to 5; with the focus on 5 it moves to 3.
    auto right = std::upper_bound(after.begin(), after.end(), uint32_t(f));
    g->set_focus(right != after.end() ? *right : after.back(), true);
    g->end_change();
}

void edit_window::select_to_left() {
    ::sheet_list::group* g = active(*sheets_);
    if (!g) return;
    std::vector<uint32_t> const selected = selected_indices(*g);
    // Growth starts from the leftmost selected tab, not the focus: with 2 and 4 selected, tab 1 is
    // added. At tab 0 nothing happens, which also keeps the unsigned subtraction from wrapping.
    if (!selected.empty() && selected.front() > 0) g->select(selected.front() - 1, true, select_focus | select_reveal);
}

void edit_window::select_to_right() {
    ::sheet_list::group* g = active(*sheets_);
    if (!g || g->tab_count() == 0) return;
    std::vector<uint32_t> const selected = selected_indices(*g);
    // Mirrors select_to_left from the rightmost selected tab and stops at the last tab.
    if (!selected.empty() && int64_t(selected.back()) < g->tab_count() - 1)
        g->select(selected.back() + 1, true, select_focus | select_reveal);
}

void edit_window::focus_to_left() {
    ::sheet_list::group* g = active(*sheets_);
    int64_t f = -1;
    if (!g || !focus_of(*g, &f)) return;
    std::vector<uint32_t> const selected = selected_indices(*g);
    // Finds the first selected tab at or after the focus; the one before it is the nearest on the
    // left. With 1, 3 and 5 selected and the focus on 3, the focus moves to 1, and from 1 it stays
    // put.
    auto below = std::lower_bound(selected.begin(), selected.end(), uint32_t(f));
    if (below != selected.begin()) g->set_focus(*(below - 1), true);
}

void edit_window::focus_to_right() {
    ::sheet_list::group* g = active(*sheets_);
    int64_t f = -1;
    if (!g || !focus_of(*g, &f)) return;
    std::vector<uint32_t> const selected = selected_indices(*g);
    // upper_bound skips the focused tab itself. With 1, 3 and 5 selected the focus goes from 3 to
    // 5, and at 5 it stays rather than wrapping round.
    auto above = std::upper_bound(selected.begin(), selected.end(), uint32_t(f));
    if (above != selected.end()) g->set_focus(*above, true);
}
