// Undo groups of a TextBuffer: opening, nesting, merging and closing edits,
// undo and redo (soft and normal), change ids, command history, macros,
// gluing and the merge mark.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/undo_group.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Region keys whose sets change too often, or too transiently, to be undone.
bool is_transient_region_key(uint32_t key) {
    return key == region_key_find || key == region_key_input_client || key == region_key_primary ||
           key == region_key_scroll_position;
}

// Used both to decide whether a snapshot needs extras and to fill them, so the two cannot disagree
// about which sets count.
bool is_undone_region(uint32_t key, region_entry const& entry) {
    return !is_transient_region_key(key) && !entry.undo_ignores;
}

// Whether a snapshot of the selection object needs more than its selection.
bool has_extras(TextBufferSelection const& s) {
    // Compared with kept empty values: a new SnippetFields allocates.
    static TrackedPoints const no_points;
    static SnippetFields const no_fields;
    if (s.tracked_points != no_points || s.snippet_fields != no_fields || !s.field_regions.empty()) return true;
    return std::any_of(s.regions.begin(), s.regions.end(),
                       [](auto const& item) { return is_undone_region(item.first, item.second); });
}

// The selection object a snapshot entry names, when it is still one of the
// buffer's.
TextBufferSelection* find_selection(TextBuffer const& buffer, undo_view_state const& state) {
    SP<TextBufferSelection> alive = state.owner.resolve();
    // A snapshot may outlive its view, so the owner can be gone, or alive but no longer in this
    // buffer's list. Both give null, and callers that clear or restore skip such an entry.
    if (!alive) return nullptr;
    auto const& list = buffer.view_selections();
    return std::find(list.begin(), list.end(), alive.get()) != list.end() ? alive.get() : nullptr;
}

void replace_regions(SelectionSet& set, SelectionSet const& from) {
    // The clear comes first, so `from` must not be the same object as `set`.
    set.clear();
    for (SelectionRegion const& r : from) set.push_back(r);
}

// Keeps only the sets undo leaves alone.
void clear_undoable_regions(std::map<uint32_t, region_entry>& regions) {
    std::erase_if(regions, [](auto const& item) { return !item.second.undo_ignores; });
}

// Run before a group's text is replayed, so that the replaces meet no old carets, fields or
// tracked points of these views. restore_snapshot_views fills them again afterwards.
void clear_snapshot_views(TextBuffer const& buffer, undo_snapshot const& snapshot) {
    for (undo_view_state const& state : snapshot.views.all()) {
        TextBufferSelection* s = find_selection(buffer, state);
        if (!s) continue;
        s->selection.clear();
        s->tracked_points.clear();
        s->snippet_fields.clear();
        s->field_regions.clear();
        clear_undoable_regions(s->regions);
    }
}

// The stored positions belong to the text as it was when the snapshot was taken, so this may run
// only once that text is back.
void restore_snapshot_views(TextBuffer const& buffer, undo_snapshot const& snapshot) {
    for (undo_view_state const& state : snapshot.views.all()) {
        TextBufferSelection* s = find_selection(buffer, state);
        if (!s) continue;
        undo_view_extras const& rest = state.rest();
        replace_regions(s->selection, state.selection);
        s->tracked_points = rest.points;
        s->snippet_fields = rest.fields;
        replace_regions(s->field_regions, rest.field_regions);
        clear_undoable_regions(s->regions);
        for (auto const& [key, entry] : rest.regions) s->regions[key] = entry;
    }
}

bool same_view_state(TextBuffer const& buffer, undo_view_state const& x, undo_view_state const& y) {
    // Two entries whose owners are both gone compare as null with null here, and then count as the
    // same owner.
    if (find_selection(buffer, x) != find_selection(buffer, y) || x.selection != y.selection) return false;
    // Entries that share one extras object, or have none, are settled without comparing the
    // contents.
    if (x.extras == y.extras) return true;
    undo_view_extras const& a = x.rest();
    undo_view_extras const& b = y.rest();
    return a.points == b.points && a.fields == b.fields && a.field_regions == b.field_regions &&
           a.regions == b.regions;
}

bool same_state(TextBuffer const& buffer, undo_snapshot const& x, undo_snapshot const& y) {
    if (!(x.transforms == y.transforms) || x.views.size() != y.views.size()) return false;
    std::vector<undo_view_state> const a = x.views.all();
    std::vector<undo_view_state> const b = y.views.all();
    // Entries are compared by index, so the same views listed in another order count as a
    // different state.
    for (size_t i = 0; i < a.size(); ++i)
        if (!same_view_state(buffer, a[i], b[i])) return false;
    return true;
}

// Looks at the carets alone, neither at owners nor at extras: a changed region set makes
// same_state false but leaves this true.
bool same_selections(undo_snapshot const& x, undo_snapshot const& y) {
    if (x.views.size() != y.views.size()) return false;
    for (size_t i = 0; i < x.views.size(); ++i)
        if (x.views[i].selection != y.views[i].selection) return false;
    return true;
}

}  // namespace

// Records the state in the cheapest form that holds it: nothing for a buffer without views, one
// region in place for a lone plain selection, else a list with an entry for each view.
void TextBuffer::capture_snapshot(undo_snapshot* out) const {
    out->transforms = active_transforms();
    auto const& list = view_selections();
    if (list.empty()) {
        out->views.assign({});
        return;
    }
    // set_single keeps just an owner and region 0, so a view with fields, tracked points or
    // undoable region sets must take the longer way below.
    if (list.size() == 1 && undo_view_states::fits_in_place(list[0]->selection) && !has_extras(*list[0])) {
        out->views.set_single(weak_ref<TextBufferSelection>(list[0]), list[0]->selection[0]);
        return;
    }
    std::vector<undo_view_state> states;
    states.reserve(list.size());
    for (TextBufferSelection* s : list) {
        undo_view_state& v = states.emplace_back();
        v.owner = weak_ref<TextBufferSelection>(s);
        v.selection = s->selection;
        // Extras stay null for a view that has only a selection, which spares the allocation and
        // lets same_view_state finish early.
        if (has_extras(*s)) {
            auto extras = std::make_shared<undo_view_extras>();
            extras->points = s->tracked_points;
            extras->fields = s->snippet_fields;
            extras->field_regions = s->field_regions;
            for (auto const& [key, entry] : s->regions) {
                if (is_undone_region(key, entry)) extras->regions.emplace(key, entry);
            }
            v.extras = std::move(extras);
        }
    }
    out->views.assign(std::move(states));
}

// Each call needs a matching end_edit. Only the outermost one opens a group: two nested calls give
// depth 2, but one group and one snapshot.
void TextBuffer::begin_edit(substring command) {
    ++nesting_depth;
    // A nested edit joins the open group, and its own command name is dropped.
    if (history.open_group()) return;
    // Taken before the edit touches anything, as this is the state that undoing the group returns
    // to.
    capture_snapshot(&history.open(command));
    // Kept from edit to edit: its buffers grow once, not per group.
    if (!edit_lexer_scratch) edit_lexer_scratch = std::make_unique<lexer_scratch>();
    for (TextBufferView* view : views_) view->find_highlights_current = false;
}

bool TextBuffer::has_automatic_white_space() const {
    for (TextBufferSelection const* s : view_selections_) {
        auto const set = s->regions.find(region_key_autows);
        if (set != s->regions.end() && !set->second.regions.empty()) return true;
    }
    return false;
}

void TextBuffer::end_lines_left_by_carets() {
    // These tests come before the snapshot, so typing, or a buffer without automatic white space,
    // costs no capture here.
    if (history.open_group()->changes_text() || !has_automatic_white_space()) return;
    undo_snapshot now;
    capture_snapshot(&now);
    if (!same_selections(history.open_group()->after(), now)) fire_lines_left_listeners();
}

void TextBuffer::end_edit(TextBufferView* view, bool merge_next, bool keep_unchanged) {
    if (nesting_depth < 1 || !history.open_group()) return;
    // Still inside the group, so that what the listeners erase is undone with
    // the move.
    if (nesting_depth == 1) end_lines_left_by_carets();
    // An inner edit ends here. Listeners run by the call above can open and close edits of their
    // own: the depth goes from 1 to 2 and back, so they neither close this group nor start that
    // call again.
    if (--nesting_depth > 0) return;

    // Read only now, because the listeners may have erased white space and so turned a plain caret
    // move into a group that changes text.
    bool const changed_text = history.open_group()->changes_text();
    bool state_changed = changed_text;
    bool selections_changed = false;
    bool keep = true;
    if (!changed_text) {
        undo_snapshot now;
        capture_snapshot(&now);
        state_changed = !same_state(*this, history.open_group()->after(), now);
        selections_changed = !same_selections(history.open_group()->after(), now);
        // A group that changed nothing would be an undo step without effect, so it is dropped
        // unless the caller asks to keep it.
        if (!state_changed && !keep_unchanged) {
            keep = false;
            history.drop_open();
        }
    }
    if (keep) {
        // Done before the transforms are looked at: when a selection has left its fields,
        // clear_fields also clears the buffer's transforms, and then there is nothing to rewrite.
        for (TextBufferSelection* selection : view_selections_) selection->drop_fields_if_left();
        if (!transforms.empty()) {
            // The depth is already 0 while the group is still open. Raised to 1, it makes an edit
            // within the rewrite go to 2 and back and so join this group; otherwise that edit's
            // end would close the group early.
            ++nesting_depth;
            rewrite_transforms();
            --nesting_depth;
        }
        history.close(merge_next);
    }
    text_restored = false;

    // Listeners are called with the group closed and the depth at 0, so an edit made by one of
    // them opens a group of its own.
    if (changed_text) {
        if (is_tracking()) rebuild_inline_diff();
        fire_text_listeners();
        fire_modified_listeners(view);
        fire_selection_modified(nullptr);
    } else {
        fire_text_listeners();
        // The two flags differ in reach: a change to fields, transforms or an undoable region set
        // alone makes this call but not the next.
        if (state_changed) listeners.selection_modified.call();
        if (selections_changed) listeners.view_selection.call_for_view(view);
    }
}

void TextBuffer::record_modification(int64_t a, int64_t b, u32substring old_text) { history.record(a, b, old_text); }

void TextBuffer::clear_undo_stack() {
    if (nesting_depth > 0) {
        CORVANE_LOG_HERE << "Warning: Can't clear undo stack from text command";
        return;
    }
    // A modified buffer stays dirty: the history it differed by is gone, not
    // undone.
    history.clear(is_dirty());
    text_restored = false;
    fire_modified_listeners(nullptr);
}

void TextBuffer::apply_backwards(undo_group const& group) {
    if (group.changes_text()) text_restored = true;
    clear_snapshot_views(*this, group.before);
    // Each range holds in the text just after its own change, so the last change goes first.
    // Insert "ab" into an empty text (0 to 2), then "c" at 1 (1 to 2): "acb" goes back to "ab",
    // then to nothing. In forward order, erasing 0 to 2 would leave "b", and 1 to 2 would no
    // longer be the "c".
    for (size_t i = group.modifications.size(); i-- > 0;) {
        undo_modification const& m = group.modifications[i];
        SelectionRegion region(m.a, m.b);
        replace(region, m.old.utf32(), true);
    }
    set_active_transforms(group.before.transforms);
    restore_snapshot_views(*this, group.before);
}

bool TextBuffer::undo_step(undo_step_kind kind, TextBufferView* view) {
    // Inside an edit the open group is not ours to replace.
    undo_group const* source = history.step_source(kind);
    if (refuses_undo() || nesting_depth > 0 || !source) return false;
    // Held above 0 for the whole step, so that an undo or redo asked for meanwhile returns at
    // once.
    ++nesting_depth;
    // Captures the present state before apply_backwards clears the views; afterwards it could no
    // longer be read.
    capture_snapshot(&history.open_step(kind));
    if (!edit_lexer_scratch) edit_lexer_scratch = std::make_unique<lexer_scratch>();

    apply_backwards(*source);

    bool const changed = history.finish_step(kind);
    nesting_depth = 0;
    fire_text_listeners();
    if (changed) fire_modified_listeners(view);
    return changed;
}

bool TextBuffer::soft_step(undo_step_kind kind, TextBufferView* view) {
    if (!history.step_source(kind)) return false;
    bool const changed = undo_step(kind, view);
    if (kind != undo_step_kind::redo) history.drop_marks_above_undo_stack();
    if (changed) {
        if (is_tracking()) rebuild_inline_diff();
        // After a change the notice names no view, as at the end of an edit that changes text;
        // otherwise it names the view that asked.
        view = nullptr;
    }
    fire_selection_modified(view);
    return changed;
}

// Takes pending groups back without opening a step, so they are undone and then released at the
// end of each turn of the loop.
void TextBuffer::discard_pending_groups() {
    while (undo_group_ptr g = history.pop_pending()) apply_backwards(*g);
}

void TextBuffer::soft_undo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    // Pending groups are settled here, where undo and both redo forms take them back. One step
    // follows, even if it only moves carets.
    history.settle_pending();
    soft_step(undo_step_kind::undo, view);
}

void TextBuffer::soft_redo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    discard_pending_groups();
    soft_step(undo_step_kind::redo, view);
}

void TextBuffer::undo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    discard_pending_groups();
    // Asked after the discard, which may change what the history holds.
    if (!history.can_undo()) return;
    // Repeats soft steps until one reports a change or the stack runs out. With two caret moves
    // above a typed word, a single undo makes three steps.
    while (!soft_step(undo_step_kind::undo, view) && history.can_undo()) {
    }
    fire_text_listeners();
    fire_modified_listeners(view);
}

void TextBuffer::redo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    discard_pending_groups();
    if (!history.can_redo()) return;
    while (!soft_step(undo_step_kind::redo, view) && history.can_redo()) {
    }
    fire_text_listeners();
    fire_modified_listeners(view);
}

bool TextBuffer::can_undo() const { return history.can_undo() && nesting_depth == 0; }
bool TextBuffer::can_redo() const { return history.can_redo() && nesting_depth == 0; }
bool TextBuffer::can_soft_undo() const { return history.can_soft_undo() && nesting_depth == 0; }
bool TextBuffer::can_soft_redo() const { return history.can_soft_redo() && nesting_depth == 0; }

// A scratch buffer is never dirty, whatever its history says.
bool TextBuffer::is_dirty() const { return !scratch && history.differs_from_saved(); }

void TextBuffer::mark_saved_state() { history.mark_saved(); }

undo_change_id TextBuffer::change_id() const { return history.change_id(); }

SelectionRegion TextBuffer::transform_region_from(SelectionRegion region, undo_change_id id) const {
    return history.transform_region_from(region, id);
}

void TextBuffer::restore_text_at_change(undo_change_id id) {
    if (refuses_undo()) return;
    // Collected first: each replace below is a new edit that may push a group.
    for (undo_inverse& step : history.inverses_since(id)) replace(step.region, step.text, true);
}

undo_command_record TextBuffer::command_history(int32_t index, bool modifying_only) const {
    return history.command_history(index, modifying_only);
}

undo_command_record TextBuffer::last_command() const { return history.last_command(); }

undo_command_record TextBuffer::next_redo_command() const { return history.next_redo_command(); }

undo_command_record TextBuffer::last_modifying_command() const { return history.last_modifying_command(); }

undo_command_record TextBuffer::next_modifying_redo_command() const {
    return history.next_modifying_redo_command();
}

void TextBuffer::begin_macro_recording() {
    if (nesting_depth > 0) return;
    history.begin_macro();
}

std::vector<std::string> TextBuffer::end_macro_recording() {
    // The recording is not ended in this case, so an empty list can also mean that the call came
    // inside an edit.
    if (nesting_depth > 0) return {};
    return history.end_macro();
}

void TextBuffer::mark_undo_groups_for_gluing() { history.mark_for_gluing(); }

void TextBuffer::maybe_mark_undo_groups_for_gluing() { history.maybe_mark_for_gluing(); }

void TextBuffer::glue_marked_undo_groups() { history.glue_marked(); }

void TextBuffer::mark_for_merge() {
    if (refuses_undo()) return;
    history.mark_for_merge();
}

void TextBuffer::merge_marked_group() { history.merge_marked(); }

void TextBuffer::undo_to_merge_mark(TextBufferView* view) {
    // Inside an edit no step can be made, and waiting for one never ends.
    if (!history.has_merge_mark() || nesting_depth > 0) return;
    bool changed = false;
    // Steps go through undo_step and not soft_step, so the selection notice is sent once, after
    // the loop. The |= runs the step on every turn; a short-circuiting || would stop stepping
    // after the first change and leave the loop spinning.
    while (!refuses_undo() && history.has_groups_above_merge_mark())
        changed |= undo_step(undo_step_kind::forgetting_undo, view);
    // The mark goes even when the loop stopped because the buffer refuses undo.
    history.clear_merge_mark();
    fire_selection_modified(changed ? nullptr : view);
}
