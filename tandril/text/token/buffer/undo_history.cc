/*
 * Keeps a buffer's undo groups on three stacks and moves them as edits open, record and close, and
 * as undo or redo steps run. A closed group goes to undo_, unless it changes no text while redo_
 * still holds groups; then it waits in pending_ so that redo stays possible. Settling moves the
 * pending groups to undo_ and gives up redo_. One group at a time is open, and it stays off the
 * stacks until it is closed, finished or dropped. The macro, glue and merge marks are positions in
 * the undo stack, with -1 for none.
 */
#include "tandril/text/token/buffer/undo_history.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "tandril/text/token/buffer/undo_glue.h"
#include "tandril/text/token/buffer/undo_group.h"
#include "tandril/text/token/buffer/undo_merge.h"

namespace {

undo_command_record record_of(undo_group const* group) {
    // A null group, as an empty stack's top gives, becomes the empty record with count 0.
    if (!group) return {};
    return {group->command_text().str(), group->repeat};
}

}  // namespace

undo_history::undo_history() = default;
undo_history::~undo_history() = default;

// Returns the snapshot the caller has to fill: the new group's `before`, or after a merge the
// older group's separate_after, so that its `before` still describes the state ahead of the first
// merged edit.
undo_snapshot& undo_history::open(substring command) {
    undo_stack& candidates = pending_.empty() ? undo_ : pending_;
    int64_t const now = clock_();
    undo_group* top = candidates.top();
    merged_from_ = nullptr;
    if (may_merge_ && top) {
        // merge_into_group may change both fields of the group; drop_open() needs the old values
        // to take the merge back.
        premerge_repeat_ = top->repeat;
        premerge_command_ = top->command;
        if (merge_into_group(*top, command, 1, now, commands_)) merged_from_ = &candidates;
    }
    if (merged_from_) {
        // The merged group leaves its stack while it is open, and close() decides anew where it
        // belongs, since it may have gained its first text change.
        open_ = candidates.pop();
        open_->separate_after = std::make_unique<undo_snapshot>();
        return *open_->separate_after;
    }
    open_.reset(new undo_group);
    open_->command = commands_.intern(command);
    open_->id = ++id_counter_;
    open_->started = now;
    return open_->before;
}

void undo_history::record(int64_t a, int64_t b, u32substring old_text) {
    if (open_) open_->modifications.push_back(undo_modification{a, b, undo_text(old_text)});
}

void undo_history::close(bool merge_next) {
    // After an undo, a group that only changes the selection goes to pending_ and redo_ survives.
    // If typing follows, the pending groups move to undo_ first, redo_ is emptied and the typed
    // group lands on top, which keeps the order of events.
    if (open_->changes_text() || redo_.empty()) {
        // Both are nearly always empty here; the checks save the calls.
        if (!pending_.empty()) undo_.take_all(pending_);
        if (!redo_.empty()) redo_.clear();
        undo_.push(std::move(open_));
    } else {
        pending_.push(std::move(open_));
    }
    may_merge_ = merge_next;
    merged_from_ = nullptr;
}

void undo_history::drop_open() {
    may_merge_ = false;
    if (merged_from_) {
        // The group held earlier edits: it goes back as it was.
        open_->repeat = premerge_repeat_;
        open_->command = premerge_command_;
        open_->separate_after.reset();
        merged_from_->push(std::move(open_));
    }
    open_.reset();
    merged_from_ = nullptr;
}

undo_group const* undo_history::step_source(undo_step_kind kind) const { return step_from(kind).top(); }

// Opens the group that collects the reverse of the step's source. The source must exist, so
// step_source() has to be non-null, and it stays on its stack until finish_step(). Sharing its id
// lets the history recognise the group after it has crossed to the other stack.
undo_snapshot& undo_history::open_step(undo_step_kind kind) {
    undo_group const* source = step_from(kind).top();
    open_.reset(new undo_group);
    open_->command = source->command;
    open_->id = source->id;
    open_->repeat = source->repeat;
    return open_->before;
}

// Files the collected group on the opposite stack, then removes the source and tells whether that
// changed text. For a kind that is neither undo nor redo the collected group is discarded.
bool undo_history::finish_step(undo_step_kind kind) {
    if (kind == undo_step_kind::undo) redo_.push(std::move(open_));
    if (kind == undo_step_kind::redo) undo_.push(std::move(open_));
    open_.reset();
    may_merge_ = false;
    return step_from(kind).pop()->changes_text();
}

void undo_history::settle_pending() {
    if (pending_.empty()) return;
    undo_.take_all(pending_);
    redo_.clear();
}

undo_group_ptr undo_history::pop_pending() { return pending_.empty() ? nullptr : pending_.pop(); }

void undo_history::drop_marks_above_undo_stack() {
    int32_t const size = static_cast<int32_t>(undo_.size());
    // A mark equal to the size stays, as it merely has nothing above it yet: with a mark of 5,
    // five remaining groups keep it and four drop it.
    if (size < macro_start_) macro_start_ = -1;
    if (size < glue_mark_) glue_mark_ = -1;
}

void undo_history::clear(bool keep_dirty) {
    // 0 is what newest_text_group_id() gives for the emptied stack, while -1 differs from it and
    // so keeps the text from matching a saved state. The id counter is not reset, so new groups do
    // not repeat the cleared ids.
    saved_id_ = keep_dirty ? -1 : 0;
    pending_.clear();
    undo_.clear();
    redo_.clear();
    open_.reset();
    may_merge_ = false;
}

// Adds a late modification to a group that is already closed, provided it is still on top of its
// stack; otherwise nothing changes and the result is false.
bool undo_history::append_to_newest(int32_t id, undo_modification modification) {
    undo_stack* stack = nullptr;
    if (pending_.top() && pending_.top()->id == id) {
        stack = &pending_;
    } else if (undo_.top() && undo_.top()->id == id) {
        stack = &undo_;
    }
    if (!stack) return false;
    // Re-pushed, so that the stack counts it among the text-changing groups.
    undo_group_ptr group = stack->pop();
    group->modifications.push_back(std::move(modification));
    // The other pending groups go below this one. If it was the only one, this call returns early
    // and leaves redo_ alone, hence the separate clearing that follows.
    if (stack == &pending_) settle_pending();
    // A group that changes text leaves nothing to redo, as when it closed.
    redo_.clear();
    undo_.push(std::move(group));
    return true;
}

bool undo_history::undo_top_is(int32_t id) const { return undo_.top() && undo_.top()->id == id; }

void undo_history::drop_pending_top(int32_t id) {
    if (pending_.top() && pending_.top()->id == id) pending_.pop();
}

int32_t undo_history::newest_text_group_id() const {
    undo_group const* g = undo_.newest_text_changing();
    return g ? g->id : 0;
}

undo_change_id undo_history::change_id() const {
    auto const count = [](undo_group const& g) { return static_cast<int32_t>(g.modifications.size()); };
    int32_t const size = static_cast<int32_t>(undo_.size());
    // The open group is given the index it would have on undo_. With three closed groups it is 3;
    // without an open group the newest closed one is named, with index 2.
    if (open_) return {size, open_->id, count(*open_)};
    if (size == 0) return {};
    return {size - 1, undo_.top()->id, count(*undo_.top())};
}

// Carries a region from the text as it was at `id` to the present text by replaying later
// modifications oldest first, because each one's positions refer to the text left by those before
// it. The region (-1, -1) means that `id` no longer names a group here.
SelectionRegion undo_history::transform_region_from(SelectionRegion region, undo_change_id id) const {
    SelectionRegion r(region.begin(), region.end());
    size_t const size = undo_.size();
    if (id.index < 0 || static_cast<size_t>(id.index) > size) return SelectionRegion(-1, -1);
    size_t const first = static_cast<size_t>(id.index);
    undo_group const* named = first < size ? undo_.at(first) : open_.get();
    // The all-zero id is what change_id() gives for an empty history, so it names no group to
    // check and the replay starts at the very first modification.
    if (!(id == undo_change_id{})) {
        if (!named || named->id != id.group_id) return SelectionRegion(-1, -1);
    }
    auto const apply = [&r](undo_group const& g, size_t from) {
        for (size_t k = from; k < g.modifications.size(); ++k) {
            undo_modification const& m = g.modifications[k];
            r = transform_region_over(r, m, static_cast<int64_t>(m.old.character_count()));
        }
    };
    size_t const skipped = static_cast<size_t>(std::max(id.modification_count, 0));
    // Only the named group is entered part way. For index 2 and modification count 1 with four
    // closed groups, group 2 is applied from its second modification, then group 3 and the open
    // group in full.
    for (size_t i = first; i < size; ++i) apply(*undo_.at(i), i == first ? skipped : 0);
    if (open_) apply(*open_, first == size ? skipped : 0);
    return r;
}

// Lists the replacements that lead back to `id`, newest first, to be applied in that order. The
// open group is not covered, and an id that does not match gives an empty list, just as one with
// nothing after it does.
std::vector<undo_inverse> undo_history::inverses_since(undo_change_id id) const {
    std::vector<undo_inverse> inverses;
    if (id.index < 0 || static_cast<size_t>(id.index) >= undo_.size()) return inverses;
    size_t const first = static_cast<size_t>(id.index);
    if (undo_.at(first)->id != id.group_id) return inverses;
    for (size_t i = undo_.size(); i-- > first;) {
        undo_group const& g = *undo_.at(i);
        size_t const stop = i == first ? static_cast<size_t>(std::max(id.modification_count, 0)) : 0;
        for (size_t k = g.modifications.size(); k-- > stop;) {
            undo_modification const& m = g.modifications[k];
            inverses.push_back({SelectionRegion(m.a, m.b), m.old.utf32()});
        }
    }
    return inverses;
}

// Index 0 is the newest command, negative ones go further back and positive ones into redo_. With
// undo_ holding A, B and pending_ holding P, 0 gives P, -1 gives B and -2 gives A. Past either end
// the record is empty.
undo_command_record undo_history::command_history(int32_t index, bool modifying_only) const {
    auto const pick = [modifying_only](undo_group const* g) { return !modifying_only || g->changes_text(); };
    if (index >= 1) {
        int32_t wanted = index - 1;
        for (size_t i = redo_.size(); i-- > 0;) {
            undo_group const* g = redo_.at(i);
            // `wanted` counts down only on groups that pass the filter, so skipped groups use up
            // no index.
            if (pick(g) && wanted-- == 0) return record_of(g);
        }
        return {};
    }
    int32_t wanted = -index;
    for (undo_stack const* stack : {&pending_, &undo_}) {
        for (size_t i = stack->size(); i-- > 0;) {
            undo_group const* g = stack->at(i);
            if (pick(g) && wanted-- == 0) return record_of(g);
        }
    }
    return {};
}

undo_command_record undo_history::last_command() const {
    return record_of(pending_.empty() ? undo_.top() : pending_.top());
}

undo_command_record undo_history::next_redo_command() const { return record_of(redo_.top()); }

undo_command_record undo_history::last_modifying_command() const { return record_of(undo_.newest_text_changing()); }

undo_command_record undo_history::next_modifying_redo_command() const {
    return record_of(redo_.newest_text_changing());
}

// Names the saved state by the newest text-changing group, so groups that change only the
// selection do not alter it.
void undo_history::mark_saved() { saved_id_ = newest_text_group_id(); }

void undo_history::begin_macro() {
    // Without this the next edit could merge into a group below the mark and be missing from the
    // macro.
    may_merge_ = false;
    macro_start_ = history_size();
}

std::vector<std::string> undo_history::end_macro() {
    std::vector<std::string> commands;
    may_merge_ = false;
    if (macro_start_ == -1) return commands;
    for (size_t i = static_cast<size_t>(macro_start_); i < undo_.size(); ++i) {
        undo_group const& g = *undo_.at(i);
        if (g.command_text().empty()) continue;
        for (uint32_t k = 0; k < g.repeat; ++k) commands.push_back(g.command_text().str());
    }
    macro_start_ = -1;
    return commands;
}

void undo_history::mark_for_gluing() {
    may_merge_ = false;
    glue_mark_ = history_size();
}

void undo_history::maybe_mark_for_gluing() {
    may_merge_ = false;
    // An earlier mark wins, so nested callers glue from the outermost start.
    if (glue_mark_ == -1) glue_mark_ = history_size();
}

void undo_history::glue_marked() {
    may_merge_ = false;
    if (glue_mark_ == -1) return;
    settle_pending();
    // The macro began inside the stretch about to be folded, so its start would no longer point at
    // its first group.
    if (glue_mark_ < macro_start_) macro_start_ = -1;
    size_t const mark = static_cast<size_t>(glue_mark_);
    glue_mark_ = -1;
    size_t const above = undo_.size() > mark ? undo_.size() - mark : 0;
    // A single group that ran once is already one command; with a repeat of 2 or more it is still
    // rewritten as a sequence.
    if (above == 0 || (above == 1 && undo_.top()->repeat == 1)) return;

    undo_group_ptr glued(new undo_group);
    // The glued group answers to the newest id, so an id check against the top of the stack still
    // succeeds.
    glued->id = undo_.top()->id;
    value_array newest_first;
    while (undo_.size() > mark) {
        undo_group_ptr g = undo_.pop();
        glued->modifications.prepend(std::move(g->modifications));
        append_glued_commands(*g, &newest_first);
        // Overwritten on each pass, so the oldest group's snapshot remains in the end.
        glued->before = std::move(g->before);
    }
    // Groups A and B with repeat 2 were collected as B, B, A and become A, B, B. Repeats are equal
    // pairs, so reversing them does no harm.
    std::reverse(newest_first.begin(), newest_first.end());
    glued->command = commands_.intern(sequence_command_string(newest_first));
    undo_.push(std::move(glued));
}

void undo_history::mark_for_merge() {
    // Must come before the mark is taken, since the mark counts groups on undo_ alone.
    settle_pending();
    // Remembers whether merging was allowed at this point; it is then switched off so that the
    // next edit gets a group of its own above the mark.
    merge_allowed_ = may_merge_;
    may_merge_ = false;
    merge_mark_ = static_cast<int32_t>(undo_.size());
}

void undo_history::merge_marked() {
    size_t const mark = static_cast<size_t>(merge_mark_);
    bool const ready = merge_mark_ > 0 && merge_allowed_ && mark < undo_.size();
    merge_mark_ = -1;
    if (!ready) return;
    undo_group& upper = *undo_.at(mark);
    // Tries to join the first group above the mark to the one below it, judged by the time the
    // upper one was opened and not by the present. If refused, both stay as they are.
    if (!merge_into_group(*undo_.at(mark - 1), upper.command_text(), upper.repeat, upper.started, commands_)) return;
    // The upper group goes first, so that index mark - 1 still holds for the lower one. Later
    // groups remain above the joined one.
    undo_group_ptr taken = undo_.remove_at(mark);
    undo_group_ptr lower = undo_.remove_at(mark - 1);
    for (undo_modification& m : taken->modifications) lower->modifications.push_back(std::move(m));
    undo_.insert_at(mark - 1, std::move(lower));
}

void undo_history::note_restored_id(int32_t id) {
    // Keeps new ids distinct from restored ones: with the counter at 4, a restored 9 makes the
    // next group 10. The largest int32_t is ignored because the next increment would overflow.
    if (id > id_counter_ && id < std::numeric_limits<int32_t>::max()) id_counter_ = id;
}

void undo_history::restore_undo(undo_stack& groups) {
    pending_.clear();
    undo_.clear();
    may_merge_ = false;
    // The marks were positions in the replaced stack and mean nothing in the restored one.
    macro_start_ = glue_mark_ = merge_mark_ = -1;
    undo_.take_all(groups);
}

void undo_history::restore_redo(undo_stack& groups) {
    redo_.clear();
    redo_.take_all(groups);
}

// Recounts the text-changing groups against the number each stack keeps, and returns the first
// mismatch as text or an empty string when all agree.
std::string check_undo_history(undo_history const& history) {
    struct named_stack {
        char const* name;
        undo_stack const& stack;
    };
    for (named_stack const& s : {named_stack{"undo", history.undo_groups()},
                                 named_stack{"pending", history.pending_groups()},
                                 named_stack{"redo", history.redo_groups()}}) {
        int32_t changing = 0;
        for (size_t i = 0; i < s.stack.size(); ++i) changing += s.stack.at(i)->changes_text() ? 1 : 0;
        if (changing != s.stack.text_changing_count()) {
            return std::string(s.name) + " stack counts " + std::to_string(s.stack.text_changing_count()) +
                   " text-changing groups but holds " + std::to_string(changing);
        }
    }
    // close() sends text-changing groups to undo_, so one found here would have left redo_
    // standing beside text it no longer fits.
    if (history.pending_groups().text_changing_count() != 0) return "a pending group changes text";
    return {};
}
