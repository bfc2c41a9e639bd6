#pragma once
// BranchState: what the lexer knows about branch points (patterns that try
// several contexts in turn at one position and come back when a later match
// rejects the one in use) across the lines of one text. One lives with each
// token storage for its whole life; the lexer fills it while lexing and the
// storage asks it where to restart and which text may still change.
//
// This is the state and its questions; the branch logic of a lexer with
// branch points drives it. Positions are text positions, -1 meaning none;
// branch point ids are non-zero.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/lexer/closed_branch_tree.h"
#include "tandril/text/lexer/lexer_context.h"

class BranchState {
public:
    using branch_point = branch_point_record;
    struct range {
        int64_t begin;
        int64_t end;
    };

    // The lexer's side.

    // At a branch match: the alternative to push, -1 when all have failed.
    int enter_branch(int64_t pt, int32_t id, uint8_t last_index);
    // At a fail match for a branch point on the current stack: records the
    // failure, and the text lexed under the rejected alternative.
    void fail(int64_t pt, int64_t length, int32_t id);
    // When the level a branch point pushed is popped at end_pt.
    void close_branch(int64_t end_pt, int32_t id);
    // Reopens the closed branches whose text holds the position.
    void rewind(int64_t pt);
    // Whether text lexed under a rejected alternative lies after the
    // position; rejected text whose start is open is first given the open
    // branch that will take its next alternative.
    bool is_inferior(int64_t pt);
    // Forgets the branch points at or after the position and the move to a
    // next alternative: lexing again from there meets them afresh.
    void forget_from(int64_t pt);
    // Before text from the position is lexed again: forgets what an earlier
    // lexing of it recorded, but for the open branch a failure sends lexing
    // back to for its next alternative and what lies before it.
    void forget_lexed_from(int64_t pt);

    // The storage's side, in the order it uses them around an edit.

    // Everything cleared, the edit positions too.
    void full_reset();
    // Branches, failure and rejected text cleared; edit positions kept.
    void reset();
    // Prepares for an edit: the first position still to lex becomes the
    // edit's origin.
    void start_initializing();
    // The earliest start of rejected text that ends in [from, to], -1 when
    // none; then reset().
    int64_t take_inferior_start(int64_t from, int64_t to);
    // Lowers the edit's origin (keeps the smaller; -1 counts as unset).
    void set_origin(int64_t pt);
    // Sets the first position still to lex; ignored at or beyond the origin.
    void set_initializing(int64_t pt);
    // The earliest start of the text lexed under a rejected alternative that
    // an edit replacing [from, to] by text `delta` characters longer touches,
    // -1 when none. The touched records go (lexing again records them anew)
    // and the later ones move with the text.
    int64_t take_rejected_start(int64_t from, int64_t to, int64_t delta);
    // Records the start of a line that must be lexed again.
    void add_pending_line(int64_t pt);
    // Before each line.
    void clear_failure();
    bool has_failure() const { return failure_id != 0; }
    // After a failure: the branch point to restart at (later open branches
    // are dropped), -1 when none (all open branches are dropped).
    int64_t restart_point();
    // Where lexing resumes after a restart.
    void set_restart_at(int64_t pt) { restart_at = pt; }
    // Whether text at the position may still change: inside an open branch,
    // or in a line waiting to be lexed again before a pending restart.
    bool is_pending(int64_t pt) const;
    // True when is_pending holds nowhere.
    bool nothing_pending() const {
        return open_branches.empty() && provisional_regions.empty() && (restart_at == -1 || pending_lines.empty());
    }
    // Each run the storage keeps from a walk back over provisional text;
    // `first` starts a new walk. Provisional runs become pending regions.
    void add_provisional_run(int64_t pt, int64_t length, bool provisional, bool first);
    // Positions that lexing must reach before it may stop: the current one,
    // and moving on to the next.
    bool has_continuation() const { return !continuations.empty(); }
    int64_t continuation() const { return has_continuation() ? continuations.front() : -1; }
    void advance_continuation();
    void add_continuation(int64_t pt);
    // The latest recorded point of the failed branch at or before the
    // position, -1 when none.
    int64_t latest_failed_branch_point(int64_t pt) const;
    // Whether the failed branch is on the context's stack.
    bool context_inside_failed_branch(lexer_context context) const;
    // At the start of every line lexed.
    void after_restart(int64_t pt);

    // Everything above, for people debugging a syntax's branches.
    std::string debug_text() const;

    // What the lexer and the storage read and a lexer under test fills.
    std::vector<branch_point> open_branches;      // by position
    closed_branch_tree closed_branches;
    std::vector<range> inferior_ranges;           // text under rejected alternatives
    std::vector<int64_t> open_inferior_ranges;    // ends of those whose start is not known yet, sorted
    // The same text, kept for the storage's later edits: no reset clears it,
    // since a rejected alternative stays so only while the failing text does.
    // Sorted, each once.
    std::vector<range> rejected_ranges;
    std::vector<range> provisional_regions;       // from add_provisional_run
    std::vector<int64_t> pending_lines;           // ascending line starts
    std::vector<int64_t> continuations;           // ascending
    int64_t failure_pt = -1;
    int32_t failure_id = 0;
    int64_t origin = -1;
    int64_t initializing = -1;
    int64_t restart_at = -1;
    int32_t incr_next = 0;

private:
    branch_point* newest_open(int32_t id, int64_t before);
};
