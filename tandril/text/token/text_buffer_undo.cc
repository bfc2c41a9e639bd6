// Undo groups of a TextBuffer: opening, nesting, merging and closing edits,
// undo and redo (soft and normal), change ids, command history, macros,
// gluing and the merge mark.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "tandril/text/token/text_buffer.h"
#include "tandril/text/token/undo_glue.h"
#include "tandril/text/token/undo_group.h"
#include "tandril/text/token/undo_merge.h"
#include "tandril/text/view/text_buffer_selection.h"
#include "tandril/text/view/text_buffer_view.h"

namespace {

// Region keys whose sets change too often, or too transiently, to be undone.
bool is_transient_region_key(uint32_t key) {
    return key == region_key_find || key == region_key_input_client || key == region_key_primary ||
           key == region_key_scroll_position;
}

// The selection object a snapshot entry names, when it is still one of the
// buffer's.
TextBufferSelection* find_selection(TextBuffer const& buffer, undo_view_state const& state) {
    // Being alive is not enough: a selection that has left this buffer's list also yields null, so
    // an old snapshot cannot write to it.
    SP<TextBufferSelection> alive = state.owner.resolve();
    if (!alive) return nullptr;
    auto const& list = buffer.view_selections();
    return std::find(list.begin(), list.end(), alive.get()) != list.end() ? alive.get() : nullptr;
}

void replace_regions(SelectionSet& set, SelectionSet const& from) {
    // `from` must be a different set, since the target is emptied before it is read.
    set.clear();
    for (SelectionRegion const& r : from) set.push_back(r);
}

// Keeps only the sets undo leaves alone.
void clear_undoable_regions(std::map<uint32_t, region_entry>& regions) {
    std::erase_if(regions, [](auto const& item) { return !(item.second.flags & region_entry::undo_ignores); });
}

void clear_snapshot_views(TextBuffer const& buffer, undo_snapshot const& snapshot) {
    for (undo_view_state const& state : snapshot.views) {
        TextBufferSelection* s = find_selection(buffer, state);
        if (!s) continue;
        s->selection.clear();
        s->tracked_points.clear();
        s->snippet_fields.clear();
        s->field_regions.clear();
        clear_undoable_regions(s->regions);
    }
}

void restore_snapshot_views(TextBuffer const& buffer, undo_snapshot const& snapshot) {
    for (undo_view_state const& state : snapshot.views) {
        TextBufferSelection* s = find_selection(buffer, state);
        if (!s) continue;
        replace_regions(s->selection, state.selection);
        s->tracked_points = state.points;
        s->snippet_fields = state.fields;
        replace_regions(s->field_regions, state.field_regions);
        // Clearing first removes keys the snapshot does not have; the loop after it only adds or
        // overwrites.
        clear_undoable_regions(s->regions);
        for (auto const& [key, entry] : state.regions) s->regions[key] = entry;
    }
}

// Two entries whose selections are both gone resolve to null and count as the same owner. The
// captured change_counter is not compared.
bool same_view_state(TextBuffer const& buffer, undo_view_state const& x, undo_view_state const& y) {
    return find_selection(buffer, x) == find_selection(buffer, y) && x.selection == y.selection &&
           x.points == y.points && x.fields == y.fields && x.field_regions == y.field_regions &&
           x.regions == y.regions;
}

bool same_state(TextBuffer const& buffer, undo_snapshot const& x, undo_snapshot const& y) {
    // Views are matched by their place in the list, so the same views in another order count as a
    // different state.
    if (!(x.transforms == y.transforms) || x.views.size() != y.views.size()) return false;
    for (size_t i = 0; i < x.views.size(); ++i)
        if (!same_view_state(buffer, x.views[i], y.views[i])) return false;
    return true;
}

bool same_selections(undo_snapshot const& x, undo_snapshot const& y) {
    if (x.views.size() != y.views.size()) return false;
    for (size_t i = 0; i < x.views.size(); ++i)
        if (x.views[i].selection != y.views[i].selection) return false;
    return true;
}

// Null gives an empty record, which lets callers pass the result of a stack lookup without testing
// it.
undo_command_record record_of(undo_group const* group) {
    if (!group) return {};
    return {group->command_text().str(), group->repeat};
}

}  // namespace

// Overwrites `out` completely. Owners are held weakly, so a snapshot in the history does not keep
// a closed view's selection alive.
void TextBuffer::capture_snapshot(undo_snapshot* out) const {
    out->transforms = active_transforms();
    out->views.clear();
    out->views.reserve(view_selections().size());
    for (TextBufferSelection* s : view_selections()) {
        undo_view_state& v = out->views.emplace_back();
        v.owner = weak_ref<TextBufferSelection>(s);
        v.selection = s->selection;
        v.points = s->tracked_points;
        v.fields = s->snippet_fields;
        v.field_regions = s->field_regions;
        for (auto const& [key, entry] : s->regions) {
            if (!is_transient_region_key(key) && !(entry.flags & region_entry::undo_ignores)) v.regions.emplace(key, entry);
        }
        v.change_counter = s->change_counter();
    }
}

// Only the outermost call opens a group; nested calls just raise the depth, and each needs its own
// end_edit. The outermost one either takes the newest group off its stack to extend it or starts a
// new one with a fresh id.
void TextBuffer::begin_edit(substring command) {
    ++nesting_depth;
    if (open_group) return;
    // Pending groups are newer than anything in undo_groups, so the merge candidate has to come
    // from them when there are any.
    undo_stack& candidates = pending_groups.empty() ? undo_groups : pending_groups;
    int64_t const now = undo_clock();
    undo_group* top = candidates.top();
    merged_from = nullptr;
    if (may_merge && top) {
        // Saved before the merge is tried, because end_edit puts both values back when the merged
        // edit turns out to change nothing.
        premerge_repeat = top->repeat;
        premerge_command = top->command;
        if (merge_into_group(*top, command, 1, now, undo_commands)) merged_from = &candidates;
    }
    if (merged_from) {
        open_group = candidates.pop();
        // The reopened group's `before` must keep describing the state ahead of its first edit, so
        // that one undo reverts them all. The state at the start of this edit therefore goes into
        // a snapshot of its own.
        open_group->separate_after = std::make_unique<undo_snapshot>();
        capture_snapshot(open_group->separate_after.get());
    } else {
        open_group.reset(new undo_group);
        open_group->command = undo_commands.intern(command);
        open_group->id = ++group_id_counter;
        open_group->started = now;
        capture_snapshot(&open_group->before);
    }
    edit_lexer_scratch = std::make_unique<lexer_scratch>();
    for (TextBufferView* view : views_) view->find_highlights_current = false;
}

// Closes the edit and decides where its group goes: onto undo_groups, onto pending_groups, back to
// the stack it was merged from, or away. `merge_next` allows the next edit to join this group, and
// `keep_unchanged` keeps a group that altered nothing.
void TextBuffer::end_edit(TextBufferView* view, bool merge_next, bool keep_unchanged) {
    if (nesting_depth < 1 || !open_group) return;
    // Inner calls stop here, so their arguments have no effect; those of the outermost call
    // decide.
    if (--nesting_depth > 0) return;

    // Read now because the group has been moved or destroyed by the time the listeners are called.
    bool const changed_text = open_group->changes_text();
    bool state_changed = changed_text;
    bool selections_changed = false;
    bool keep = true;
    if (!changed_text) {
        undo_snapshot now;
        capture_snapshot(&now);
        state_changed = !same_state(*this, open_group->after(), now);
        selections_changed = !same_selections(open_group->after(), now);
        // An edit without effect leaves no undo step, and it also ends merging, so the next
        // command starts a group of its own.
        if (!state_changed && !keep_unchanged) {
            keep = false;
            may_merge = false;
            if (merged_from) {
                // The group held earlier edits: it goes back as it was.
                open_group->repeat = premerge_repeat;
                open_group->command = premerge_command;
                open_group->separate_after.reset();
                merged_from->push(std::move(open_group));
            }
            open_group.reset();
        }
    }
    if (keep) {
        for (TextBufferSelection* selection : view_selections_) selection->drop_fields_if_left();
        // Raising the depth keeps the group open should rewrite_transforms edit the buffer: a
        // nested end_edit then goes from 2 to 1 and returns instead of closing the group a second
        // time.
        ++nesting_depth;
        rewrite_transforms();
        --nesting_depth;
        // A text change makes the redo groups obsolete, so the pending groups are moved over
        // first, in order, and redo is cleared. A change of selection alone is parked in
        // pending_groups while redo groups exist, so moving the caret does not cost the user the
        // redo. changes_text() is asked again because the rewrite above may have recorded changes.
        if (open_group->changes_text() || redo_groups.empty()) {
            undo_groups.take_all(pending_groups);
            redo_groups.clear();
            undo_groups.push(std::move(open_group));
        } else {
            pending_groups.push(std::move(open_group));
        }
        may_merge = merge_next;
    }
    merged_from = nullptr;
    text_restored = false;
    edit_lexer_scratch.reset();

    if (changed_text) {
        if (is_tracking()) rebuild_inline_diff();
        fire_text_listeners();
        fire_modified_listeners(view);
        fire_selection_modified(nullptr);
    } else {
        fire_text_listeners();
        if (state_changed) listeners.selection_modified.call();
        if (selections_changed) listeners.view_selection.call_for_view(view);
    }
}

// `a` and `b` bound the new text, the range that must be replaced to get `old_text` back.
// Inserting three characters at 5 is stored as 5, 8 and an empty text. Without an open group
// nothing is recorded.
void TextBuffer::record_modification(int64_t a, int64_t b, u32substring old_text) {
    if (open_group) open_group->modifications.push_back(undo_modification{a, b, undo_text(old_text)});
}

void TextBuffer::clear_undo_stack() {
    if (nesting_depth > 0) {
        log_helper(__func__, __FILE__, __LINE__) << "Warning: Can't clear undo stack from text command";
        return;
    }
    // A modified buffer stays dirty: the history it differed by is gone, not
    // undone.
    saved_change_id = is_dirty() ? -1 : 0;
    // The dirty test had to come before this, since it looks at undo_groups. With the stacks empty
    // the newest text group id is 0, so a saved id of 0 reads as unmodified and -1 as modified.
    pending_groups.clear();
    undo_groups.clear();
    redo_groups.clear();
    open_group.reset();
    text_restored = false;
    may_merge = false;
    fire_modified_listeners(nullptr);
}

// View state is emptied before the text changes and restored last, because the snapshot's
// positions fit only the text as it was before the group.
void TextBuffer::apply_backwards(undo_group& group) {
    if (group.changes_text()) text_restored = true;
    clear_snapshot_views(*this, group.before);
    // Newest first, since each range fits the text its modification left behind. After inserting
    // "ab" at 0 and "c" at 2, the ranges are 0 to 2 and 2 to 3; removing the first one first would
    // leave the second past the end.
    for (size_t i = group.modifications.size(); i-- > 0;) {
        undo_modification const& m = group.modifications[i];
        SelectionRegion region(m.a, m.b);
        replace(region, m.old.utf32(), true);
    }
    set_active_transforms(group.before.transforms);
    restore_snapshot_views(*this, group.before);
}

// Serves undo and redo alike: it reverts the top group of `from` while a new open group records
// the replacements, and that recording becomes the opposite step in `to`. Returns whether text
// changed, so false can also mean that nothing was done.
bool TextBuffer::undo_step(undo_stack& from, undo_stack& to, TextBufferView* view) {
    // Inside an edit the open group is not ours to replace.
    if (refuses_undo() || nesting_depth > 0 || from.empty()) return false;
    undo_group* g = from.top();
    // The edit is opened by hand instead of through begin_edit and end_edit, which could merge the
    // group or clear redo_groups. The raised depth also makes edits begun during the replay nest
    // inside this one.
    ++nesting_depth;
    open_group.reset(new undo_group);
    open_group->command = g->command;
    // The id travels with the group between the stacks. is_dirty() compares ids, so undoing past
    // the save and redoing back to it reads as unmodified again.
    open_group->id = g->id;
    open_group->repeat = g->repeat;
    capture_snapshot(&open_group->before);
    edit_lexer_scratch = std::make_unique<lexer_scratch>();

    apply_backwards(*g);

    to.push(std::move(open_group));
    // `g` stays owned by `from` until this pop and must not be used afterwards.
    bool const changed = from.pop()->changes_text();
    nesting_depth = 0;
    may_merge = false;
    edit_lexer_scratch.reset();
    fire_text_listeners();
    if (changed) fire_modified_listeners(view);
    return changed;
}

bool TextBuffer::soft_step(undo_stack& from, undo_stack& to, TextBufferView* view, bool undoing) {
    if (from.empty()) return false;
    bool const changed = undo_step(from, to, view);
    // Both marks are sizes of undo_groups. A glue_mark of 4 still holds at size 4, with nothing
    // above it, but at size 3 a group below the mark is gone and the mark is dropped.
    if (undoing) {
        int32_t const size = static_cast<int32_t>(undo_groups.size());
        if (size < macro_start) macro_start = -1;
        if (size < glue_mark) glue_mark = -1;
    }
    if (changed) {
        if (is_tracking()) rebuild_inline_diff();
        view = nullptr;
    }
    fire_selection_modified(view);
    return changed;
}

// Turns parked selection changes into ordinary history. The redo groups no longer follow on from
// the top of that history, so they are cleared, but only if something was pending.
void TextBuffer::settle_pending_groups() {
    if (pending_groups.empty()) return;
    undo_groups.take_all(pending_groups);
    redo_groups.clear();
}

// Groups are parked only when they changed no text, so this puts back transforms and view state.
// They are reverted newest first and not kept for redo.
void TextBuffer::discard_pending_groups() {
    while (!pending_groups.empty()) {
        undo_group_ptr g = pending_groups.pop();
        apply_backwards(*g);
    }
}

// Takes back one group whether or not it changed text. Pending groups are settled first, so the
// latest selection change is what gets undone, at the price of the redo groups.
void TextBuffer::soft_undo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    settle_pending_groups();
    soft_step(undo_groups, redo_groups, view, true);
}

void TextBuffer::soft_redo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    // Settling here would clear the very groups that are about to be redone.
    discard_pending_groups();
    soft_step(redo_groups, undo_groups, view, false);
}

void TextBuffer::undo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    discard_pending_groups();
    // The loop below steps before it looks at the count, so without this test it would take back
    // selection changes that have no text change beneath them.
    if (undo_groups.text_changing_count() == 0) return;
    // Passes over groups that changed no text until one that did has been reverted. With a text
    // change under two selection changes, that takes three steps.
    while (!soft_step(undo_groups, redo_groups, view, true) && undo_groups.text_changing_count() > 0) {
    }
    fire_text_listeners();
    fire_modified_listeners(view);
}

void TextBuffer::redo(TextBufferView* view) {
    if (refuses_undo() || nesting_depth > 0) return;
    discard_pending_groups();
    if (redo_groups.text_changing_count() == 0) return;
    // Stops right after the first group that changes text; selection changes that followed it stay
    // in redo_groups for soft_redo.
    while (!soft_step(redo_groups, undo_groups, view, false) && redo_groups.text_changing_count() > 0) {
    }
    fire_text_listeners();
    fire_modified_listeners(view);
}

bool TextBuffer::can_undo() const { return undo_groups.text_changing_count() != 0 && nesting_depth == 0; }
bool TextBuffer::can_redo() const { return redo_groups.text_changing_count() != 0 && nesting_depth == 0; }
// Pending groups count here because soft_undo settles them before stepping.
bool TextBuffer::can_soft_undo() const {
    return (!undo_groups.empty() || !pending_groups.empty()) && nesting_depth == 0;
}
bool TextBuffer::can_soft_redo() const { return !redo_groups.empty() && nesting_depth == 0; }

// Groups that only moved selections are passed over, so they do not make a saved buffer dirty. The
// result is 0 when no group has changed text.
int32_t TextBuffer::newest_text_group_id() const {
    undo_group const* g = undo_groups.newest_text_changing();
    return g ? g->id : 0;
}

bool TextBuffer::is_dirty() const { return !scratch && saved_change_id != newest_text_group_id(); }

void TextBuffer::mark_saved_state() { saved_change_id = newest_text_group_id(); }

// Names a point in the history by group index, group id and number of modifications made so far.
// With three closed groups and two modifications in the last, the index is 2 and the count 2; an
// open group with one modification gives index 3 and count 1.
undo_change_id TextBuffer::change_id() const {
    auto const count = [](undo_group const& g) { return static_cast<int32_t>(g.modifications.size()); };
    int32_t const size = static_cast<int32_t>(undo_groups.size());
    if (open_group) return {size, open_group->id, count(*open_group)};
    if (size == 0) return {};
    return {size - 1, undo_groups.top()->id, count(*undo_groups.top())};
}

// Carries a region from the text as it was at `id` through every later modification, including
// those of the open group. An id that no longer fits the history gives the region -1, -1.
SelectionRegion TextBuffer::transform_region_from(SelectionRegion region, undo_change_id id) const {
    SelectionRegion r(region.begin(), region.end());
    size_t const size = undo_groups.size();
    // An index equal to the size is valid, since change_id() returns it while a group is open.
    if (id.index < 0 || static_cast<size_t>(id.index) > size) return SelectionRegion(-1, -1);
    size_t const first = static_cast<size_t>(id.index);
    undo_group const* named = first < size ? undo_groups.at(first) : open_group.get();
    // The default id, which change_id() gives for an empty history, names no group, so there is no
    // group id to compare.
    if (!(id == undo_change_id{})) {
        // After an undo and a new edit the same index can hold another group; the group id tells
        // them apart.
        if (!named || named->id != id.group_id) return SelectionRegion(-1, -1);
    }
    auto const apply = [&r](undo_group const& g, size_t from) {
        for (size_t k = from; k < g.modifications.size(); ++k) {
            undo_modification const& m = g.modifications[k];
            r = transform_region_over(r, m, static_cast<int64_t>(m.old.character_count()));
        }
    };
    // The first modification_count changes of the named group are already in the caller's text, so
    // only its later ones apply. The groups after it apply in full.
    for (size_t i = first; i < size; ++i)
        apply(*undo_groups.at(i), i == first ? static_cast<size_t>(std::max(id.modification_count, 0)) : 0);
    if (open_group) apply(*open_group, first == size ? static_cast<size_t>(std::max(id.modification_count, 0)) : 0);
    return r;
}

// Goes back to the text at `id` by making new edits, not by popping groups, so the way back can
// itself be undone. The id must name a closed group that is still in undo_groups.
void TextBuffer::restore_text_at_change(undo_change_id id) {
    if (refuses_undo() || id.index < 0 || static_cast<size_t>(id.index) >= undo_groups.size()) return;
    size_t const first = static_cast<size_t>(id.index);
    if (undo_groups.at(first)->id != id.group_id) return;
    // Collected first: each replace below is a new edit that may push a group.
    struct inverse {
        SelectionRegion region;
        std::u32string text;
    };
    std::vector<inverse> inverses;
    for (size_t i = undo_groups.size(); i-- > first;) {
        undo_group const& g = *undo_groups.at(i);
        // The named group is reverted only down to the change `id` points at: with three
        // modifications and a count of 1, numbers 2 and 1 are inverted and 0 stays.
        size_t const stop = i == first ? static_cast<size_t>(std::max(id.modification_count, 0)) : 0;
        for (size_t k = g.modifications.size(); k-- > stop;) {
            undo_modification const& m = g.modifications[k];
            inverses.push_back({SelectionRegion(m.a, m.b), m.old.utf32()});
        }
    }
    for (inverse& step : inverses) replace(step.region, step.text, true);
}

// Index 0 is the latest command, negative values go further back and positive ones into redo. When
// `modifying_only` is set, groups that changed no text are not counted. An index beyond the
// history gives an empty record.
undo_command_record TextBuffer::command_history(int32_t index, bool modifying_only) const {
    auto const pick = [modifying_only](undo_group const* g) { return !modifying_only || g->changes_text(); };
    if (index >= 1) {
        int32_t wanted = index - 1;
        // The next group to redo is at the end of the stack, so index 1 must start there.
        for (size_t i = redo_groups.size(); i-- > 0;) {
            undo_group const* g = redo_groups.at(i);
            if (pick(g) && wanted-- == 0) return record_of(g);
        }
        return {};
    }
    int32_t wanted = -index;
    // Pending groups come first because they are the newest. With one pending group, 0 names that
    // group and -1 the top of undo_groups.
    for (undo_stack const* stack : {&pending_groups, &undo_groups}) {
        for (size_t i = stack->size(); i-- > 0;) {
            undo_group const* g = stack->at(i);
            if (pick(g) && wanted-- == 0) return record_of(g);
        }
    }
    return {};
}

undo_command_record TextBuffer::last_command() const {
    return record_of(pending_groups.empty() ? undo_groups.top() : pending_groups.top());
}

undo_command_record TextBuffer::next_redo_command() const { return record_of(redo_groups.top()); }

undo_command_record TextBuffer::last_modifying_command() const {
    return record_of(undo_groups.newest_text_changing());
}

undo_command_record TextBuffer::next_modifying_redo_command() const {
    return record_of(redo_groups.newest_text_changing());
}

void TextBuffer::begin_macro_recording() {
    if (nesting_depth > 0) return;
    // Otherwise the first recorded command could merge into the group just below macro_start, and
    // end_macro_recording would miss it.
    may_merge = false;
    macro_start = undo_history_size();
}

std::vector<std::string> TextBuffer::end_macro_recording() {
    std::vector<std::string> commands;
    if (nesting_depth > 0) return commands;
    may_merge = false;
    if (macro_start == -1) return commands;
    for (size_t i = static_cast<size_t>(macro_start); i < undo_groups.size(); ++i) {
        undo_group const& g = *undo_groups.at(i);
        if (g.command_text().empty()) continue;
        // Merged commands share one group, so a group with a repeat of 3 adds its command three
        // times.
        for (uint32_t k = 0; k < g.repeat; ++k) commands.push_back(g.command_text().str());
    }
    macro_start = -1;
    return commands;
}

void TextBuffer::mark_undo_groups_for_gluing() {
    may_merge = false;
    glue_mark = undo_history_size();
}

void TextBuffer::maybe_mark_undo_groups_for_gluing() {
    may_merge = false;
    // An existing mark is kept, so the earliest caller decides how far down the gluing reaches.
    if (glue_mark == -1) glue_mark = undo_history_size();
}

void TextBuffer::glue_marked_undo_groups() {
    may_merge = false;
    if (glue_mark == -1) return;
    // Comes before the sizes are read, so that selection changes still parked are glued in as
    // well.
    settle_pending_groups();
    // A macro that began above the mark would point into groups that are about to become one.
    if (glue_mark < macro_start) macro_start = -1;
    size_t const mark = static_cast<size_t>(glue_mark);
    glue_mark = -1;
    size_t const above = undo_groups.size() > mark ? undo_groups.size() - mark : 0;
    // A single group that ran once is already one undo step. One with a higher repeat goes on, to
    // have its command rebuilt as a sequence.
    if (above == 0 || (above == 1 && undo_groups.top()->repeat == 1)) return;

    undo_group_ptr glued(new undo_group);
    glued->id = undo_groups.top()->id;
    value_array newest_first;
    while (undo_groups.size() > mark) {
        undo_group_ptr g = undo_groups.pop();
        // Groups come off newest first, so each one's changes go in front to keep the whole list
        // in the order they were made. `before` is overwritten every round and ends up as the
        // oldest group's, which is where undoing the glued group must lead.
        glued->modifications.insert(glued->modifications.begin(), std::make_move_iterator(g->modifications.begin()),
                                    std::make_move_iterator(g->modifications.end()));
        append_glued_commands(*g, &newest_first);
        glued->before = std::move(g->before);
    }
    // The commands were gathered from the newest group down and have to be in running order for
    // the sequence.
    std::reverse(newest_first.begin(), newest_first.end());
    glued->command = undo_commands.intern(sequence_command_string(newest_first));
    undo_groups.push(std::move(glued));
}

void TextBuffer::mark_for_merge() {
    if (refuses_undo()) return;
    settle_pending_groups();
    // The permission is put aside for merge_marked_group and then cleared, so the next edit cannot
    // merge on its own and lands at index merge_mark as a separate group.
    merge_allowed = may_merge;
    may_merge = false;
    merge_mark = static_cast<int32_t>(undo_groups.size());
}

void TextBuffer::merge_marked_group() {
    // The value is meaningless for a mark of -1, but `ready` tests merge_mark before `mark` is
    // used. Zero is refused as well, since there must be a group below to merge into.
    size_t const mark = static_cast<size_t>(merge_mark);
    bool const ready = merge_mark > 0 && merge_allowed && mark < undo_groups.size();
    merge_mark = -1;
    if (!ready) return;
    undo_group& upper = *undo_groups.at(mark);
    if (!merge_into_group(*undo_groups.at(mark - 1), upper.command_text(), upper.repeat, upper.started,
                          undo_commands))
        return;
    // The upper group goes first, so that mark - 1 still names the lower one. The lower group
    // keeps its own `before`, and the later changes are appended behind its own to keep them in
    // order.
    undo_group_ptr taken = undo_groups.remove_at(mark);
    undo_group_ptr lower = undo_groups.remove_at(mark - 1);
    for (undo_modification& m : taken->modifications) lower->modifications.push_back(std::move(m));
    undo_groups.insert_at(mark - 1, std::move(lower));
}

void TextBuffer::undo_to_merge_mark(TextBufferView* view) {
    if (merge_mark == -1) return;
    // The undone groups collect in a local stack that is destroyed on return, so they cannot be
    // redone.
    undo_stack dropped;
    bool changed = false;
    while (!refuses_undo() && undo_groups.size() > static_cast<size_t>(merge_mark))
        changed |= undo_step(undo_groups, dropped, view);
    merge_mark = -1;
    fire_selection_modified(changed ? nullptr : view);
}
