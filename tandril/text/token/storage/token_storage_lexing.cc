// Lexing on demand: edits lex the lines they touch, re-lex points mark where
// later text may be stale, and lex_up_to brings tokens up to date when a
// reader asks for them.

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_text_context.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/unwind_tokens.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

constexpr unsigned long token_reserve = 1638;
// Runs walked from a position to find its line's ends before the row
// descents take over.
constexpr uint32_t line_walk_runs = 64;
// The walk back over provisional runs stops after this many line breaks.
constexpr int walk_back_line_limit = 128;
// Restarts after failed branches allowed in one lexing call; past it the
// rest of the text gets plain tokens and a re-lex point.
constexpr int restart_limit = 1024;
// Restarts lex_up_to follows before it leaves the rest for the next call.
constexpr int relex_restart_limit = 1024;
// A last line longer than this is extended with plain tokens.
constexpr int64_t long_last_line = 0x4000;
// relex_all feeds the text in pieces of at most this many characters.
constexpr int64_t relex_piece = 131072;

// The syntax handle's mutex, held with the compiled syntax loaded.
class syntax_lock {
public:
    explicit syntax_lock(SyntaxHandle* handle) : handle(handle) {
        if (!handle) return;
        handle->lock.lock();
        handle->load();
    }
    ~syntax_lock() {
        if (handle) handle->lock.unlock();
    }
    syntax_lock(syntax_lock const&) = delete;
    syntax_lock& operator=(syntax_lock const&) = delete;

    // Plain text when the syntax offers no main context.
    lexer_context main_context() const {
        CompiledSyntax const* compiled = handle ? handle->compiled() : nullptr;
        return compiled && compiled->main_context ? compiled->main_context : plain_text_context();
    }
    lexer_context or_main(lexer_context context) const { return context ? context : main_context(); }
    bool has_branch_points() const {
        CompiledSyntax const* compiled = handle ? handle->compiled() : nullptr;
        return compiled && compiled->max_branch_id != 0;
    }

private:
    SyntaxHandle* handle;
};

// Lexes one line for the storage. A line without rules becomes plain tokens,
// which depend on its text alone, so the storage keeps no resume barrier
// there: re-lexing may stop at such a line, and a keystroke leaves no point
// that would lex on to the line of the next one.
lexer_context lex_stored_line(lexer_scratch* scratch, lexer_context context, char32_t const* line_begin,
                              char32_t const* line_end, std::vector<LexedToken>* tokens, int64_t line_position,
                              BranchState* branch_state) {
    unsigned long const first = tokens->size();
    lexer_context const after =
        lex_line(scratch, context, line_begin, line_end, tokens, line_position, branch_state, nullptr);
    bool const rules = context && context->syntax && context->syntax->lexer;
    if (!rules && first < tokens->size()) (*tokens)[first].resume_barrier = 0;
    return after;
}

// The end of the line that starts at `at`: after its line break, or `end`.
char32_t const* line_end_in(char32_t const* at, char32_t const* end) {
    char32_t const* brk = std::find(at, end, U'\n');
    return brk == end ? end : brk + 1;
}

TokenRun const* run_at(RunPosition p) {
    return p.run < p.block->run_count ? p.block->runs[p.run] : nullptr;
}

// The first run at or after a place that is not a phantom; null at the end.
TokenRun const* ordinary_run_from(RunPosition p) {
    for (TokenBlock const* b = p.block; b; b = b->next, p.run = 0)
        for (uint32_t i = p.run; i < b->run_count; ++i)
            if (!b->runs[i]->is_phantom()) return b->runs[i];
    return nullptr;
}

// Steps to the run before a place; false at the start of the text.
bool step_back(RunPosition* p) {
    if (p->run > 0) {
        --p->run;
        return true;
    }
    for (TokenBlock* b = p->block->previous; b; b = b->previous) {
        if (b->run_count) {
            *p = {b, b->run_count - 1, 0};
            return true;
        }
    }
    return false;
}

bool step_forward(RunPosition* p) {
    if (p->run + 1 < p->block->run_count) {
        ++p->run;
        return true;
    }
    for (TokenBlock* b = p->block->next; b; b = b->next) {
        if (b->run_count) {
            *p = {b, 0, 0};
            return true;
        }
    }
    ++p->run;
    return false;
}

// Text just lexed is described by the lexer's own branch state again: the
// runs handed over as provisional before the edit no longer count as pending
// there, or they would stay provisional after every re-lex.
void forget_provisional(BranchState* state, int64_t from, int64_t to) {
    std::vector<BranchState::range> kept;
    for (BranchState::range r : state->provisional_regions) {
        if (r.begin < from) kept.push_back({r.begin, std::min(r.end, from)});
        if (r.end > to) kept.push_back({std::max(r.begin, to), r.end});
    }
    state->provisional_regions = std::move(kept);
}

// Each token keeps whether its start is still pending.
void mark_provisional(BranchState const& state, int64_t position, std::vector<LexedToken>* tokens) {
    if (state.nothing_pending()) {
        for (LexedToken& t : *tokens) t.provisional = 0;
        return;
    }
    for (LexedToken& t : *tokens) {
        t.provisional = state.is_pending(position);
        position += static_cast<int64_t>(t.characters.length());
    }
}

// Where each line of one lexing call starts, for going back to the line
// that holds a branch point after a failure.
class lexed_lines {
public:
    using mark = lexed_line_mark;

    // Fills the storage given, which outlives it.
    explicit lexed_lines(std::vector<mark>* storage) : marks(*storage) { marks.clear(); }

    void add(mark m) { marks.push_back(m); }
    mark const& first() const { return marks.front(); }
    mark const& last() const { return marks.back(); }

    // After a failure in the last line, whose branch point the branch state
    // gives as `restart` (-1 when it no longer knows it): the line of these
    // to lex again, with the branch state ready for it, or none when the
    // restart lies before them. An unknown branch point is met afresh from
    // the nearest earlier line that starts outside the failed branch; the
    // contexts are those of this lexing, not the stored ones.
    std::optional<mark> restart_line(BranchState* state, int64_t restart) {
        if (restart == -1 && marks.size() > 1) {
            for (auto m = std::next(marks.rbegin()); m != marks.rend(); ++m) {
                if (context_inside_branch(m->context, state->failure_id)) continue;
                restart = m->position;
                state->forget_from(restart);
                break;
            }
        }
        if (restart == -1 || restart < marks.front().position) return std::nullopt;
        // The mark of the line holding the position: it and the later ones go.
        auto at = std::upper_bound(marks.begin(), marks.end(), restart,
                                   [](int64_t p, mark const& m) { return p < m.position; });
        mark const found = *std::prev(at);
        marks.erase(std::prev(at), marks.end());
        state->rewind(found.position);
        state->forget_lexed_from(found.position);
        return found;
    }

private:
    std::vector<mark>& marks;
};

}  // namespace

// Lines are found by walking the runs next to the position, which an edit
// has just located, on into the neighbouring blocks; only a line longer than
// the walk takes the descents by row.
int64_t TokenStorage::line_start_of(int64_t position) const {
    if (position <= 0) return 0;
    RunPosition const p = locate(position);
    int64_t start = std::min(position, size()) - p.offset;
    TokenBlock const* block = p.block;
    uint32_t i = p.run;
    for (uint32_t walked = 0; walked < line_walk_runs;) {
        if (i == 0) {
            if (!block->previous) return 0;
            block = block->previous;
            i = block->run_count;
            continue;
        }
        TokenRun const* run = block->runs[--i];
        if (run->is_line_break()) return start;
        start -= run->length;
        ++walked;
    }
    int64_t const row = row_of(position);
    return row == 0 ? 0 : row_start(row);
}

int64_t TokenStorage::line_end_of(int64_t position) const {
    int64_t const length = size();
    if (position >= length) return length;
    RunPosition const p = locate(std::max<int64_t>(position, 0));
    int64_t end = std::max<int64_t>(position, 0) - p.offset;
    TokenBlock const* block = p.block;
    uint32_t i = p.run;
    for (uint32_t walked = 0; walked < line_walk_runs;) {
        if (i == block->run_count) {
            if (!block->next) return length;
            block = block->next;
            i = 0;
            continue;
        }
        TokenRun const* run = block->runs[i++];
        end += run->length;
        if (run->is_line_break()) return end;
        ++walked;
    }
    int64_t const next = row_start(row_of(position) + 1);
    return next < 0 ? length : next;
}

lexer_context TokenStorage::stored_context(int64_t line_start) const {
    if (line_start <= 0) return nullptr;
    TokenRun const* run = ordinary_run_from(locate(line_start));
    return run ? run->context() : nullptr;
}

lexer_context TokenStorage::context_at(int64_t position) {
    if (!relex.points.empty()) lex_up_to(size());
    int64_t start = line_start_of(std::clamp<int64_t>(position, 0, size()));
    if (lexer_context stored = stored_context(start)) return stored;
    syntax_lock lock(syntax.get());
    return lock.main_context();
}

void TokenStorage::add_point(int64_t position) { relex.points.insert(position); }

void TokenStorage::add_normalised_point(int64_t position) {
    if (position < 0 || position >= size()) return;
    int64_t start = line_start_of(position);
    relex.branch_state.set_initializing(start);
    // A point names the line before it: for a line start, the line to lex
    // again is the one it starts, so the point goes to that line's end.
    add_point(position == start ? line_end_of(position) : position);
}

// Hands the runs before an edit that may still change (provisional, or
// pending in the branch state) to the branch state, so that lexing treats
// them as open.
void TokenStorage::walk_back_over_provisional(int64_t line_start) {
    RunPosition place = locate(line_start);
    RunPosition p = place;
    int64_t position = line_start;
    int64_t walk_start = 0;
    bool ended_properly = true;
    int line_breaks = 0;
    while (step_back(&p)) {
        TokenRun const* run = p.block->runs[p.run];
        if (run->is_phantom()) continue;
        position -= run->length;
        if (!(run->flags & run_provisional) && !relex.branch_state.is_pending(position)) {
            walk_start = position + run->length;
            break;
        }
        if (run->is_line_break() && ++line_breaks > walk_back_line_limit) {
            walk_start = position + run->length;
            ended_properly = false;
            break;
        }
    }
    // Nothing before the line is provisional: the usual case.
    if (walk_start == line_start) return;
    int64_t from = line_start_of(walk_start);
    RunPosition r = locate(from);
    bool first = true;
    for (int64_t at = from; at < line_start && run_at(r); step_forward(&r)) {
        TokenRun const* run = run_at(r);
        if (run->is_phantom()) continue;
        relex.branch_state.add_provisional_run(at, run->length, run->flags & run_provisional, first);
        first = false;
        at += run->length;
    }
    if (ended_properly && walk_start < line_start) {
        relex.branch_state.set_initializing(walk_start);
        add_normalised_point(walk_start);
    }
}

void TokenStorage::lex_text(RunPosition at, int64_t position, lexer_context context, u32substring text,
                            lexer_scratch* scratch, bool mid_line) {
    int64_t const n = static_cast<int64_t>(text.length());
    relex.token_buffer.clear();
    relex.token_buffer.reserve(token_reserve);
    int64_t junction = -1;
    bool normalise_junction = false;
    int64_t restart_found = -1;
    {
        syntax_lock lock(syntax.get());
        lexer_context c = lock.or_main(context);
        lexed_lines lines(&relex.line_marks);
        int restarts = 0;
        char32_t const* line = text.begin;
        int64_t line_position = position;
        while (line != text.end) {
            char32_t const* line_end = line_end_in(line, text.end);
            lines.add({line_position, c, relex.token_buffer.size()});
            relex.branch_state.after_restart(line_position);
            relex.branch_state.clear_failure();
            lexer_context after = c;
            if (mid_line && line == text.begin)
                plain_tokenise_without_context(u32substring(line, line_end), c, &relex.token_buffer);
            else
                after = lex_stored_line(scratch, c, line, line_end, &relex.token_buffer, line_position,
                                        &relex.branch_state);
            if (!relex.branch_state.has_failure()) {
                c = after;
                line_position += line_end - line;
                line = line_end;
                continue;
            }
            int64_t r = relex.branch_state.restart_point();
            std::optional<lexed_lines::mark> const mark =
                restarts < restart_limit ? lines.restart_line(&relex.branch_state, r) : std::nullopt;
            if (mark) {
                // Lex again from the start of the line holding the branch
                // point; the branch state takes the next alternative there.
                ++restarts;
                relex.token_buffer.resize(mark->tokens);
                line = text.begin + (mark->position - position);
                line_position = mark->position;
                c = mark->context;
                continue;
            }
            // The branch began before this text, or it keeps failing: lexing
            // gives up here and the text from a safe line start on is lexed
            // again later. The search reads the text as it is after the
            // erase.
            at = erase_waiting_runs(at);
            if (r < position) restart_found = restart_before(r, position, lines.first().context);
            if (restart_found != -1 && restart_found >= position) restart_found = -1;
            if (restart_found != -1) relex.branch_state.set_restart_at(restart_found);
            relex.token_buffer.resize(lines.last().tokens);
            plain_tokenise_rest_of_lines(u32substring(line, text.end), lines.last().context, &relex.token_buffer);
            c = lines.last().context;
            if (restart_found == -1) restart_found = line_position;
            break;
        }

        if (TokenRun const* next = ordinary_run_from(at)) {
            junction = position + n;
            if ((next->flags & run_resume_barrier) || next->context() != c) {
                add_point(junction);
            } else if (!relex.token_buffer.empty() &&
                       bool(relex.token_buffer.back().provisional) != bool(next->flags & run_provisional)) {
                normalise_junction = true;
            }
        }
    }
    forget_provisional(&relex.branch_state, position, position + n);
    mark_provisional(relex.branch_state, position, &relex.token_buffer);
    put_lexed_tokens(at);
    if (normalise_junction) add_normalised_point(junction);
    if (restart_found != -1) add_normalised_point(restart_found);
}

// Replaces the lines [line_start, line_end) by `text`, lexed from the line
// start in `context` (null: the main context).
void TokenStorage::replace_lines(int64_t line_start, int64_t line_end, u32substring text, lexer_context context,
                                 lexer_scratch* scratch, unchanged_ends unchanged) {
    relex.points.replace(line_start, line_end, static_cast<int64_t>(text.length()));
    RunPosition at = erase_lexed_runs_later(line_start, line_end, unchanged);
    lex_text(at, line_start, context, text, scratch);
}

RunPosition TokenStorage::erase_lexed_runs_later(int64_t from, int64_t to, unchanged_ends unchanged) {
    if (!phantoms.empty()) return erase_lexed_runs(from, to);
    RunPosition const first = locate(from);
    if (first.offset != 0) return erase_lexed_runs(from, to);
    // Phantoms the edit removed keep their runs until the lines are lexed
    // again; only the general path erases those.
    RunPosition const start = first_phantom_before(first);
    if (start.block != first.block || start.run != first.run) return erase_lexed_runs(from, to);
    // The runs up to `to`, found by walking them rather than by a lookup.
    TokenBlock* const block = first.block;
    relex.replaced.clear();
    int64_t at = 0;
    uint32_t i = first.run;
    for (; i < block->run_count && at < to - from; ++i) {
        TokenRun const* run = block->runs[i];
        if (run->is_phantom()) return erase_lexed_runs(from, to);
        relex.replaced.push_back({run, at});
        at += run->length;
    }
    // Lines that go on in the next block are erased at once.
    if (at != to - from) return erase_lexed_runs(from, to);
    relex.replaced_length = at;
    RunPosition const end{block, i, 0};
    relex.waiting = {true, first, end, from, unchanged};
    return end;
}

RunPosition TokenStorage::erase_waiting_runs(RunPosition at) {
    if (!relex.waiting.waiting) return at;
    relex.waiting.waiting = false;
    return erase_runs(relex.waiting.first, relex.waiting.end);
}

void TokenStorage::put_lexed_tokens(RunPosition at) {
    std::vector<LexedToken> const& tokens = relex.token_buffer;
    if (relex.waiting.waiting && replace_waiting_runs(tokens.data(), tokens.size())) return;
    at = erase_waiting_runs(at);
    add_tokens(at.block, at.run, tokens.data(), tokens.size());
}

// Where an edit at `position` may start lexing a line of plain text again,
// or the line start when the line must be lexed whole. Plain tokens depend
// on their own text and one character after it, so the tokens before the
// one holding the character before the edit stay as they are; so do their
// trailing-blank bits, except for the blank runs just before it and the run
// before those, which the edit may turn to or from being followed only by
// blanks.
int64_t TokenStorage::plain_lexing_start(int64_t line_start, int64_t position, lexer_context context) const {
    bool const rules = !context || (context->syntax && context->syntax->lexer);
    if (rules || position <= line_start || !phantoms.empty() || !relex.points.empty()) return line_start;
    RunPosition const at = locate(position - 1);
    int64_t start = position - 1 - at.offset;
    TokenBlock const* block = at.block;
    uint32_t i = at.run;
    while (start > line_start) {
        if (i == 0) {
            block = block->previous;
            i = block->run_count;
            continue;
        }
        TokenRun const* run = block->runs[--i];
        start -= run->length;
        if (!(run->flags & run_all_blank)) break;
    }
    return start;
}

// An edit inside one line of plain text, lexed again from `from` (after the
// line start) and with the gathered text in relex.edited_lines: [from,
// line_end) of the old text becomes it, and its end is the old text from
// erase_end on. The tokens at its end that are the old runs at the same
// place, moved, are not made again: the tokens after a shared boundary are
// the same, and so are their trailing-blank bits. False, with nothing done,
// when the edit holds or removes a line break.
bool TokenStorage::edit_inside_plain_line(int64_t from, int64_t erase_end, int64_t line_end,
                                          lexer_context context) {
    std::u32string const& text = relex.edited_lines;
    if (std::find(text.begin(), text.end() - (line_end - erase_end), U'\n') != text.end() - (line_end - erase_end))
        return false;
    if (erase_end > from && line_start_of(erase_end) > from) return false;
    relex.token_buffer.clear();
    {
        syntax_lock lock(syntax.get());
        plain_tokenise_without_context(u32substring(text), context, &relex.token_buffer);
    }
    int64_t const delta = static_cast<int64_t>(text.size()) - (line_end - from);
    // The old runs from the line's end back, against the tokens.
    RunPosition old = locate(line_end);
    int64_t old_end = line_end;
    unsigned long kept = relex.token_buffer.size();
    while (kept > 0) {
        LexedToken const& token = relex.token_buffer[kept - 1];
        int64_t const old_start = from + (token.characters.begin - text.data()) - delta;
        if (old_start < erase_end) break;
        RunPosition p = old;
        if (!step_back(&p)) break;
        TokenRun const* run = p.block->runs[p.run];
        if (old_end - run->length != old_start || run->scope != token.scope || run->context() ||
            run->flags & (run_phantom | run_provisional | run_resume_barrier))
            break;
        old = p;
        old_end = old_start;
        --kept;
    }
    TokenRun const* next = run_at(old);
    bool const blanks_follow = old_end == size() || !next || next->is_line_break() ||
                               ((next->flags & run_all_blank) && (next->flags & run_trailing_blank));
    RunPosition at = erase_lexed_runs(from, old_end);
    forget_provisional(&relex.branch_state, from, from + (old_end - from) + delta);
    mark_provisional(relex.branch_state, from, &relex.token_buffer);
    add_tokens(at.block, at.run, relex.token_buffer.data(), kept, blanks_follow);
    return true;
}

// Before an insertion whose lines are lexed again from `line_start`: the
// branch points recorded from there on are met again, and their positions
// are those of the text before it. Text lexed under an alternative rejected
// by text the insertion changes is lexed again from its branch point, which
// is forgotten too; returns that point (-1 when none).
int64_t TokenStorage::forget_branches_for_insertion(int64_t position, int64_t length, int64_t line_start) {
    int64_t const rejected = relex.branch_state.take_rejected_start(position, position, length);
    int64_t const from = rejected != -1 && rejected < line_start ? line_start_of(rejected) : line_start;
    relex.branch_state.forget_from(from);
    return rejected;
}

// After the edited lines are lexed: the text from a rejected alternative's
// branch point before them is lexed again too.
void TokenStorage::relex_rejected(int64_t rejected, int64_t line_start) {
    if (rejected == -1 || rejected >= line_start) return;
    relex.branch_state.set_initializing(line_start_of(rejected));
    add_normalised_point(rejected);
}

void TokenStorage::finish_edit() {
    if (relex.branch_state.has_continuation()) lex_up_to(std::min(relex.branch_state.continuation(), size()));
    update_layouts();
    dcheck_sound();
}

// An edit lexes its lines from the context stored at their start, and a
// failure there is matched to the branch points known: text before them that
// still waits to be lexed again is lexed first, up to the context stored
// with the edited line, or both may be stale. A syntax without branch points
// has no failures to match, and a stale context is mended when the points
// before are lexed, so its text waits for the next reader: lexing it here
// would lex every line between two keystrokes far apart.
void TokenStorage::lex_before_edit(int64_t line_start) {
    if (relex.points.empty()) return;
    if (relex.points.front() > line_start) return;
    {
        syntax_lock lock(syntax.get());
        if (!lock.has_branch_points()) return;
    }
    lex_up_to(line_start + 1);
}

void TokenStorage::insert(int64_t position, u32substring text, lexer_scratch* scratch) {
    if (text.empty() || position < 0 || position > size()) return;
    if (edit_plain_line(position, position, text)) return;
    // Lexing before the edit changes no text, so the line start holds.
    int64_t const m = line_start_of(position);
    lex_before_edit(m);
    int64_t const length = size();
    // An insertion empties no phantom; the vector only shifts. The tree is
    // left as it is, so the locate cursor still holds.
    std::vector<PhantomEntry> removed;
    shift_phantoms(SelectionRegion(position, position), static_cast<int64_t>(text.length()), &removed);

    if (length == 0) {
        if (tree.first->run_count) erase_runs({tree.first, 0, 0}, end_position());
        // Nothing recorded of an earlier text holds for this one.
        relex.branch_state.forget_from(0);
        relex.branch_state.rejected_ranges.clear();
        relex.branch_state.set_initializing(0);
        relex.points.shift_after(0, static_cast<int64_t>(text.length()));
        lex_text(end_position(), 0, nullptr, text, scratch);
        finish_edit();
        return;
    }

    if (position == length) {
        int64_t last_line = m;
        std::u32string gathered;
        if (position - last_line > long_last_line) {
            // Lexing a very long last line again for every appended piece
            // would be quadratic; it is extended with plain tokens instead.
            char32_t const* first_break = std::find(text.begin, text.end, U'\n');
            char32_t const* piece_end = first_break == text.end ? text.end : first_break + 1;
            RunPosition last = end_position();
            while (step_back(&last) && last.block->runs[last.run]->is_phantom()) {
            }
            TokenRun const* last_run = last.block->runs[last.run];
            gathered.assign(last_run->characters(), last_run->length);
            gathered.append(text.begin, piece_end);
            relex.token_buffer.clear();
            {
                syntax_lock lock(syntax.get());
                plain_tokenise_without_context(u32substring(gathered), lock.main_context(), &relex.token_buffer);
            }
            erase_runs(first_phantom_before(last), end_position());
            RunPosition end = end_position();
            add_tokens(end.block, end.run, relex.token_buffer.data(), relex.token_buffer.size());
            position += piece_end - text.begin;
            text = u32substring(piece_end, text.end);
            if (text.empty()) return finish_edit();
        }
        relex.branch_state.start_initializing();
        relex.branch_state.set_initializing(last_line);
        walk_back_over_provisional(last_line);
        // The last line is lexed again with the new text, or from the line
        // of the last run when the text ends with a line break.
        int64_t from = line_start_of(std::max<int64_t>(0, std::min(last_line, size() - 1)));
        int64_t const rejected = forget_branches_for_insertion(position, static_cast<int64_t>(text.length()), from);
        gathered = substr(SelectionRegion(from, size()));
        gathered.append(text.begin, text.end);
        replace_lines(from, size(), u32substring(gathered), stored_context(from), scratch, {size() - from, 0});
        relex_rejected(rejected, from);
        return finish_edit();
    }

    int64_t const w = line_end_of(position);
    int64_t const rejected = forget_branches_for_insertion(position, static_cast<int64_t>(text.length()), m);
    relex.branch_state.start_initializing();
    relex.branch_state.set_initializing(m);
    walk_back_over_provisional(m);
    lexer_context const context = stored_context(m);
    int64_t const from = plain_lexing_start(m, position, context);
    std::u32string& gathered = relex.edited_lines;
    gathered.clear();
    append_text(SelectionRegion(from, w), &gathered);
    gathered.insert(static_cast<std::size_t>(position - from), text.begin, text.length());
    if (from == m) {
        replace_lines(m, w, u32substring(gathered), context, scratch, {position - m, w - position});
    } else if (!edit_inside_plain_line(from, position, w, context)) {
        RunPosition at = erase_lexed_runs(from, w);
        lex_text(at, from, context, u32substring(gathered), scratch, true);
    }
    relex_rejected(rejected, m);
    finish_edit();
}

void TokenStorage::replace(SelectionRegion const& region, u32substring text, lexer_scratch* scratch) {
    int64_t const length = size();
    int64_t s = std::clamp<int64_t>(region.begin(), 0, length);
    int64_t e = std::clamp<int64_t>(region.end(), 0, length);
    if (s == e) return insert(s, text, scratch);
    if (edit_plain_line(s, e, text)) return;
    int64_t const m = line_start_of(s);
    lex_before_edit(m);
    // Phantoms the edit empties go once their runs have left the tree.
    std::vector<PhantomEntry> removed;
    bool const reordered = shift_phantoms(SelectionRegion(s, e), static_cast<int64_t>(text.length()), &removed);

    int64_t const w = line_end_of(e);
    int64_t earliest = relex.branch_state.take_inferior_start(s, e);
    int64_t const rejected =
        relex.branch_state.take_rejected_start(s, e, static_cast<int64_t>(text.length()) - (e - s));
    if (rejected != -1 && (earliest == -1 || rejected < earliest)) earliest = rejected;
    if (!text.empty()) relex.branch_state.start_initializing();
    relex.branch_state.set_initializing(m);
    walk_back_over_provisional(m);
    lexer_context context = stored_context(m);
    int64_t const from = earliest == -1 ? plain_lexing_start(m, s, context) : m;
    std::u32string& gathered = relex.edited_lines;
    gathered.clear();
    append_text(SelectionRegion(from, w), &gathered);
    gathered.replace(static_cast<std::size_t>(s - from), static_cast<std::size_t>(e - s), text.begin,
                     text.length());
    relex.points.replace(m, w, (from - m) + static_cast<int64_t>(gathered.size()));
    // Text lexed under a rejected alternative that began before the edit is
    // lexed again from its start.
    if (earliest != -1 && earliest < m) {
        relex.branch_state.set_initializing(earliest);
        add_normalised_point(earliest);
    }
    if (from == m || !edit_inside_plain_line(from, e, w, context)) {
        RunPosition at = erase_lexed_runs_later(from, w, {s - from, w - e});
        lex_text(at, from, context, u32substring(gathered), scratch, from != m);
    }
    if (reordered) order_phantom_runs();
    finish_edit();
}

void TokenStorage::erase(SelectionRegion const& region, lexer_scratch* scratch) {
    if (region.empty()) return;
    replace(region, u32substring(), scratch);
}

void TokenStorage::lex_up_to(int64_t target) {
    if (relex.points.empty()) {
        relex.branch_state.full_reset();
        return;
    }
    int64_t const first = relex.points.front();
    if (first > target && !relex.branch_state.is_pending(first)) {
        TokenRun const* run = first < size() ? ordinary_run_from(locate(first)) : nullptr;
        if (!run || !(run->flags & run_provisional)) return;
    }

    // Text up to `lexed` is fresh; points at or below it are consumed.
    int64_t lexed = -1;
    int64_t stopped = -1;
    int restarts = 0;
    while (!relex.points.empty()) {
        int64_t const point = relex.points.front();
        if (point > target) break;
        if (point <= lexed) {
            relex.points.pop_front();
            continue;
        }
        relex_outcome outcome = relex_from(point, target);
        if (outcome.result != relex_result::restart) {
            relex.points.pop_front();
            lexed = outcome.stop;
            if (outcome.result == relex_result::passed_target) stopped = outcome.stop;
            continue;
        }
        add_normalised_point(outcome.restart);
        if (outcome.previous != -1) add_point(outcome.previous);
        lexed = -1;
        if (++restarts > relex_restart_limit) break;
    }
    if (stopped != -1 && stopped < size()) add_point(stopped);
    if (relex.points.empty()) relex.branch_state.full_reset();
    update_layouts();
}

TokenStorage::relex_outcome TokenStorage::relex_from(int64_t point, int64_t target) {
    relex_outcome outcome;
    int64_t const length = size();
    int64_t const from = point > 0 ? line_start_of(std::min(point, length) - 1) : 0;
    relex.token_buffer.clear();
    relex.token_buffer.reserve(token_reserve);
    relex.line_arena.clear();
    relex.line_arena.set_block_size(16384, 65536);
    int64_t line_position = from;
    {
        syntax_lock lock(syntax.get());
        lexer_context c = lock.or_main(stored_context(from));
        relex.branch_state.forget_lexed_from(from);
        lexed_lines lines(&relex.line_marks);
        int restarts = 0;
        while (line_position < length) {
            int64_t const line_end = line_end_of(line_position);
            auto const n = static_cast<unsigned long>(line_end - line_position);
            auto* line = static_cast<char32_t*>(relex.line_arena.alloc(alignof(char32_t), n * sizeof(char32_t)));
            std::u32string text = substr(SelectionRegion(line_position, line_end));
            std::memcpy(line, text.data(), n * sizeof(char32_t));

            lines.add({line_position, c, relex.token_buffer.size()});
            relex.branch_state.after_restart(line_position);
            relex.branch_state.clear_failure();
            c = lex_stored_line(&relex.scratch, c, line, line + n, &relex.token_buffer, line_position,
                                &relex.branch_state);
            if (relex.branch_state.has_failure()) {
                int64_t const r = relex.branch_state.restart_point();
                std::optional<lexed_lines::mark> const mark =
                    restarts < restart_limit ? lines.restart_line(&relex.branch_state, r) : std::nullopt;
                if (mark) {
                    // The restart lies in a line of this call: lex again from
                    // that line, as lex_text does; the runs are still the
                    // old ones, and the text is the same.
                    ++restarts;
                    relex.token_buffer.resize(mark->tokens);
                    line_position = mark->position;
                    c = mark->context;
                    continue;
                }
                // Before these lines the stored contexts are current.
                int64_t const restart =
                    r != -1 && r >= from ? -1 : restart_before(r, from, lines.first().context);
                if (restart != -1) {
                    relex.branch_state.set_restart_at(restart);
                    relex.token_buffer.resize(lines.last().tokens);
                    outcome.result = relex_result::restart;
                    outcome.restart = restart;
                    break;
                }
            }
            line_position = line_end;
            if (relex.branch_state.has_continuation() && line_end >= relex.branch_state.continuation()) {
                outcome.previous = relex.branch_state.continuation();
                relex.branch_state.advance_continuation();
                outcome.restart = relex.branch_state.continuation();
                outcome.result = relex_result::restart;
                break;
            }
            if (line_end >= length) {
                outcome.result = relex_result::converged;
                break;
            }
            if (relex.branch_state.has_continuation()) continue;
            TokenRun const* next = ordinary_run_from(locate(line_end));
            if (next && next->context() == c && line_end > target &&
                !(next->flags & (run_resume_barrier | run_provisional)) && !relex.branch_state.is_pending(line_end)) {
                outcome.result = relex_result::converged;
                break;
            }
            if (line_end >= target) {
                outcome.result = relex_result::passed_target;
                break;
            }
        }
    }
    forget_provisional(&relex.branch_state, from, line_position);
    mark_provisional(relex.branch_state, from, &relex.token_buffer);
    RunPosition at = erase_lexed_runs(from, line_position);
    add_tokens(at.block, at.run, relex.token_buffer.data(), relex.token_buffer.size());
    if (outcome.result != relex_result::restart) outcome.stop = line_position;
    return outcome;
}

// One step of a backward search: from a line start to the nearest line start
// before it whose stored context lies inside the branch (or outside it).
int64_t TokenStorage::search_back(int64_t line_start, bool want_inside, int32_t branch_id,
                                  bool* passed_start) const {
    for (int64_t at = line_start; at > 0;) {
        at = line_start_of(at - 1);
        if (context_inside_branch(stored_context(at), branch_id) == want_inside) return at;
    }
    *passed_start = true;
    return -1;
}

int64_t TokenStorage::restart_search(BranchState const& state, int64_t line_start, lexer_context context) const {
    if (line_start <= 0) return 0;
    int64_t branch_point = state.latest_failed_branch_point(line_start);
    if (branch_point != -1) return line_start_of(branch_point);
    bool passed_start = false;
    if (context_inside_branch(context, state.failure_id)) {
        int64_t found = search_back(line_start, false, state.failure_id, &passed_start);
        return passed_start ? 0 : found;
    }
    if (state.restart_at <= 0 && state.origin <= 0) return -1;
    if (line_start >= size()) return -1;
    int64_t inside = search_back(line_start, true, state.failure_id, &passed_start);
    if (passed_start) return -1;
    int64_t outside = search_back(inside, false, state.failure_id, &passed_start);
    return passed_start ? -1 : outside;
}

// After a failure whose branch point lies before the lines at hand: the
// line of the branch point while the branch state still knows it, where the
// next alternative is taken; otherwise the restart search's line, from which
// the branch points are met afresh, so that no other branch point with the
// same id takes the failed one's next alternative. With no line found the
// failure is given up, and so is its move to a next alternative.
int64_t TokenStorage::restart_before(int64_t branch_point, int64_t line_start, lexer_context context) {
    if (branch_point != -1) return line_start_of(branch_point);
    int64_t const restart = restart_search(relex.branch_state, line_start, context);
    relex.branch_state.forget_from(restart != -1 ? restart : line_start);
    return restart;
}

int64_t TokenStorage::find_restart(BranchState const& state, int64_t position, lexer_context context) {
    int64_t const p = std::clamp<int64_t>(position, 0, size());
    return restart_search(state, line_start_of(p), context);
}

void TokenStorage::set_syntax(SP<SyntaxHandle> handle) {
    if (handle.get() == syntax.get()) return;
    spelling.forget_scopes();
    syntax = std::move(handle);
    if (size() != 0) return relex_all();
    // The phantoms belong to the buffer and outlive a change of syntax.
    std::vector<PhantomEntry> kept = phantoms.take();
    clear();
    restore_phantoms(std::move(kept));
}

void TokenStorage::relex_all() {
    // The old runs stay readable in their own blocks and arena while their
    // text is fed back in pieces, and go when it is all in: the text is
    // never copied out whole.
    memory_arena old_arena = std::move(runs_arena);
    token_block_tree old_tree(this);
    std::swap(old_tree.root, tree.root);
    std::swap(old_tree.first, tree.first);
    std::swap(old_tree.last, tree.last);
    std::swap(old_tree.hint, tree.hint);
    std::swap(old_tree.block_count, tree.block_count);
    // The text stays the same, and so do the phantoms: they are put back
    // once it is all in, rather than moved by every piece.
    std::vector<PhantomEntry> kept = phantoms.take();
    clear();

    lexer_scratch scratch;
    std::vector<char32_t> piece;
    piece.reserve(relex_piece);
    auto flush = [&] {
        insert(size(), u32substring(piece.data(), piece.data() + piece.size()), &scratch);
        piece.clear();
    };
    for (TokenBlock const* b = old_tree.first; b; b = b->next) {
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            if (piece.size() + run->length > static_cast<std::size_t>(relex_piece)) flush();
            piece.insert(piece.end(), run->characters(), run->characters() + run->length);
        }
    }
    flush();
    restore_phantoms(std::move(kept));
    retire_runs(std::move(old_arena));
}
