#pragma once
// undo_history: a buffer's undo groups: the undo and redo stacks, the
// selection-only groups that wait above the undo stack until text changes
// or an undo drops them, the group of the edit now open, the marks of macro
// recording, gluing and merging, and which group was saved. It knows
// nothing of the text or the views: the buffer fills the snapshots it hands
// out and applies the groups it undoes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/string_pool.h"
#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/buffer/undo_change_id.h"
#include "tandril/text/token/buffer/undo_modification.h"
#include "tandril/text/token/buffer/undo_stack.h"

struct undo_snapshot;

// Where a step takes the newest group of one stack: an undo moves it from
// the undo stack to the redo stack, a redo back, and a forgetting undo
// drops it once undone, leaving nothing to redo.
enum class undo_step_kind { undo, redo, forgetting_undo };

// A replacement that puts back older text: `text` goes where `region` is.
struct undo_inverse {
    SelectionRegion region;
    std::u32string text;
};

class undo_history {
public:
    undo_history();
    ~undo_history();
    undo_history(undo_history const&) = delete;
    undo_history& operator=(undo_history const&) = delete;

    // The open group
    //
    // Opens the group of an outermost edit. While merging is allowed and
    // merge_into_group agrees, the newest group (pending ones first) takes
    // the edit; else a new group is made. Gives the snapshot the caller
    // fills: the new group's state before, or the merged group's own state
    // after.
    undo_snapshot& open(substring command);
    undo_group* open_group() const { return open_.get(); }
    // What a primitive edit replaced; nothing when no group is open.
    void record(int64_t a, int64_t b, u32substring old_text);
    // The open group goes on the undo stack, over the pending groups and
    // dropping the redo stack, when it changes text or nothing waits to be
    // redone; else it waits among the pending groups. `merge_next` lets the
    // next edit merge into it.
    void close(bool merge_next);
    // The open group changed nothing: a merged group goes back as it was
    // before the merge, a new one is forgotten. Stops merging.
    void drop_open();

    // Steps
    //
    // The group a step of this kind undoes; null when there is none.
    undo_group const* step_source(undo_step_kind kind) const;
    // Opens the group that records the step, with the source's command, id
    // and repeat; gives its state before for the caller to fill. Only while
    // no group is open and the source exists.
    undo_snapshot& open_step(undo_step_kind kind);
    // Puts the open group where the step leaves it and drops the source;
    // true when the source changed text. Stops merging.
    bool finish_step(undo_step_kind kind);

    // The pending groups settle on the undo stack, dropping the redo stack.
    void settle_pending();
    // The newest pending group, taken off; null when none waits.
    undo_group_ptr pop_pending();
    // After an undo: a macro or glue mark above the undo stack is dropped.
    void drop_marks_above_undo_stack();

    // Forgets every group. `keep_dirty` keeps the saved state unmatched
    // until the next save; else the empty history is the saved one.
    void clear(bool keep_dirty);

    // The group a revert opened
    //
    // The newest group, pending or on the undo stack, takes a modification
    // when it has this id, and then settles on the undo stack as one that
    // changes text, dropping the redo stack; false when no such group is
    // newest.
    bool append_to_newest(int32_t id, undo_modification modification);
    bool undo_top_is(int32_t id) const;
    // Drops the newest pending group when it has this id.
    void drop_pending_top(int32_t id);

    // Queries
    bool can_undo() const { return undo_.text_changing_count() != 0; }
    bool can_redo() const { return redo_.text_changing_count() != 0; }
    bool can_soft_undo() const { return !undo_.empty() || !pending_.empty(); }
    bool can_soft_redo() const { return !redo_.empty(); }
    bool has_pending() const { return !pending_.empty(); }
    bool is_empty() const { return undo_.empty() && pending_.empty() && redo_.empty(); }
    // The id of the newest group on the undo stack that changes text; 0 for
    // none.
    int32_t newest_text_group_id() const;
    undo_change_id change_id() const;
    // The region carried over every modification made since the id; (-1, -1)
    // when the id names no current group.
    SelectionRegion transform_region_from(SelectionRegion region, undo_change_id id) const;
    // The replacements, in the order to apply them, that put back the text
    // as it was at the id; none when the id names no group of the undo
    // stack.
    std::vector<undo_inverse> inverses_since(undo_change_id id) const;

    // Index 0 is the newest group of the history, pending ones first, -1
    // the one before; 1 is the next redo, 2 the one after.
    undo_command_record command_history(int32_t index, bool modifying_only) const;
    undo_command_record last_command() const;
    undo_command_record next_redo_command() const;
    undo_command_record last_modifying_command() const;
    undo_command_record next_modifying_redo_command() const;

    // The saved state
    //
    // The saved state is the newest text-changing group now.
    void mark_saved();
    // As a threaded save measured it when it began.
    void set_saved_id(int32_t id) { saved_id_ = id; }
    // The saved state matches no history until the next save.
    void keep_dirty() { saved_id_ = -1; }
    bool keeps_dirty() const { return saved_id_ == -1; }
    bool differs_from_saved() const { return saved_id_ != newest_text_group_id(); }

    // Merging, macros, gluing and the merge mark
    void break_merge() { may_merge_ = false; }
    // Whether the next edit may still join the newest group.
    bool may_merge() const { return may_merge_; }
    void begin_macro();
    // The commands of the groups since begin_macro, each as often as it
    // repeated; empty when none was begun.
    std::vector<std::string> end_macro();
    bool is_recording_macro() const { return macro_start_ != -1; }
    void mark_for_gluing();
    // Only when no mark is set.
    void maybe_mark_for_gluing();
    void unmark_for_gluing() { glue_mark_ = -1; }
    // The groups made after the mark become one "sequence" group.
    void glue_marked();
    void mark_for_merge();
    // The group made after the merge mark joins the one before it when that
    // merge was allowed and merge_into_group agrees.
    void merge_marked();
    bool has_merge_mark() const { return merge_mark_ != -1; }
    bool has_groups_above_merge_mark() const {
        return merge_mark_ != -1 && undo_.size() > static_cast<size_t>(merge_mark_);
    }
    void clear_merge_mark() { merge_mark_ = -1; }

    // The millisecond clock that merging measures with; by default the
    // coarse one, since it is read for every group and the merge window is
    // seconds long.
    void set_clock(int64_t (*clock)()) { clock_ = clock; }

    // Session state
    //
    // The pool the command strings are interned in.
    string_pool& commands() { return commands_; }
    // New groups take ids above a restored group's.
    void note_restored_id(int32_t id);
    // Replaces the pending groups and the undo stack by `groups`, dropping
    // the marks and stopping merging.
    void restore_undo(undo_stack& groups);
    void restore_redo(undo_stack& groups);
    undo_stack const& undo_groups() const { return undo_; }
    undo_stack const& redo_groups() const { return redo_; }
    undo_stack const& pending_groups() const { return pending_; }

private:
    int32_t history_size() const { return static_cast<int32_t>(undo_.size() + pending_.size()); }
    undo_stack& step_from(undo_step_kind kind) { return kind == undo_step_kind::redo ? redo_ : undo_; }
    undo_stack const& step_from(undo_step_kind kind) const {
        return kind == undo_step_kind::redo ? redo_ : undo_;
    }

    string_pool commands_;
    int32_t id_counter_ = 0;
    undo_stack undo_;
    undo_stack pending_;
    undo_stack redo_;
    undo_group_ptr open_;
    // Where the open group came from when it took a merge, with its repeat
    // and command before, for putting it back when the merged edit changes
    // nothing.
    undo_stack* merged_from_ = nullptr;
    uint32_t premerge_repeat_ = 0;
    pooled_string const* premerge_command_ = nullptr;
    bool may_merge_ = false;
    // -1 keeps the buffer dirty until it is saved.
    int32_t saved_id_ = 0;
    int32_t macro_start_ = -1;
    int32_t glue_mark_ = -1;
    int32_t merge_mark_ = -1;
    bool merge_allowed_ = false;
    int64_t (*clock_)() = time_now_coarse_milliseconds;
};

// The first broken invariant, or empty: each stack counts exactly its
// text-changing groups, and no pending group changes text.
std::string check_undo_history(undo_history const& history);
