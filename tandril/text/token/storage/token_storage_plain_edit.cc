// The edit most typing makes: characters typed or deleted inside one line of
// plain text. The general path in token_storage_lexing.cc gathers the rest
// of the line, tokenises it and matches the new tokens against the old runs
// from the line's end back, or lexes the whole line when the edit touches
// its first token; here the tokens are made from the token before the edit
// (or the line's start) only up to the first boundary they share with the
// old runs after it.
//
// Both give the same runs. With no re-lex point, no phantom and nothing
// pending in the branch state, a line of plain text holds the runs a fresh
// lexing of it gives (the random edit tests compare every step with one),
// and plain tokens depend only on their own text and the character after
// them: from a boundary of the old runs past the edit, tokenising the new
// text gives the old runs again, and the general path would find and keep
// exactly them; a line lexed whole ends where the next line's first run
// stores the same plain context without a barrier, and leaves no re-lex
// point there. The branch state sees the same calls as on the general path,
// its walk back over provisional runs aside, which has nothing to do when
// the line break before the line is not provisional.

#include <algorithm>
#include <cstring>

#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Runs walked back from an edit to its line's start; a longer line is found
// by the row descents.
constexpr uint32_t line_walk_runs = 256;
// Old runs gathered after the edit before the general path takes over.
constexpr uint32_t resync_runs = 16;

// Nothing recorded can make text pending, reject an alternative an edit
// touches or ask for lexing past the edit.
bool branches_quiet(BranchState const& state) {
    return state.nothing_pending() && state.continuations.empty() && state.rejected_ranges.empty() &&
           state.inferior_ranges.empty();
}

}  // namespace

bool TokenStorage::edit_plain_line(int64_t s, int64_t e, u32substring text) {
    int64_t const length = size();
    // An insertion at the end extends the last line in its own way.
    if (s <= 0 || e > length || (s == e && s == length)) return false;
    if (!relex.points.empty() || !phantoms.empty() || !branches_quiet(relex.branch_state)) return false;
    if (std::find(text.begin, text.end, U'\n') != text.end) return false;

    // Back from the run holding the character before the edit: lexing starts
    // again at the first run before it that is not blank (the blank runs
    // between, and that run's trailing-blank bit, may change), or at the
    // line's start, after the line break further back.
    RunPosition const held = locate(s - 1);
    TokenBlock const* block = held.block;
    uint32_t index = held.run;
    int64_t start = s - 1 - held.offset;
    TokenBlock const* from_block = nullptr;
    uint32_t from_index = 0;
    int64_t from = -1;
    int64_t line_start = -1;
    TokenRun const* line_break = nullptr;
    lexer_context context = nullptr;
    // The line of the last such edit is known while no run has changed
    // since: the walk back need not go on to its start.
    plain_line_memo const& memo = plain_line;
    bool const memo_holds =
        memo.valid && memo.version == tree.index.version() && memo.line_start < s && s <= memo.clear_end;
    int64_t const known_clear_end = memo_holds ? memo.clear_end : 0;
    if (memo_holds) {
        line_start = memo.line_start;
        line_break = memo.line_break;
        context = memo.context;
        // A line of blanks up to the edit is lexed from its start, below.
        while (from == -1 && start != line_start) {
            step_back(&block, &index);
            TokenRun const* run = block->runs[index];
            start -= run->length;
            if (!(run->flags & run_all_blank)) {
                from = start;
                from_block = block;
                from_index = index;
            }
        }
    }
    if (line_start == -1 && block->runs[index]->is_line_break()) {
        line_break = block->runs[index];
        step_forward(&block, &index);
        line_start = from = s;
        from_block = block;
        from_index = index;
    }
    for (uint32_t walked = 0; line_start == -1 && walked < line_walk_runs; ++walked) {
        TokenBlock const* b = block;
        uint32_t i = index;
        step_back(&b, &i);
        // The first line stores no context; the general path lexes it whole
        // in the syntax's main context.
        if (!b) return false;
        TokenRun const* run = b->runs[i];
        if (run->is_line_break()) {
            line_start = start;
            line_break = run;
            break;
        }
        block = b;
        index = i;
        start -= run->length;
        if (from == -1 && !(run->flags & run_all_blank)) {
            from = start;
            from_block = b;
            from_index = i;
        }
    }
    if (line_start == -1) {
        if (from == -1) return false;
        line_start = row_start(row_of(s));
        if (line_start <= 0) return false;
        RunPosition const first = locate(line_start);
        block = first.block;
        index = first.run;
        TokenBlock const* b = block;
        uint32_t i = index;
        step_back(&b, &i);
        line_break = b->runs[i];
    } else if (from == -1 || from == line_start) {
        from = line_start;
        from_block = block;
        from_index = index;
    }
    // Only a line stored with a context without rules; one with rules takes
    // the general path.
    if (!context) context = block->runs[index]->context();
    if (!context || (context->syntax && context->syntax->lexer)) return false;
    ScopeName const* const scope = context_scope(context);
    if (line_break->flags & run_provisional) return false;
    // From the line's start the line is lexed whole, its first token storing
    // the context.
    bool const whole_line = from == line_start;

    // The new text from `from`: the old text up to the edit, the edit's
    // text, and then old runs from the end of the edit, one at a time, until
    // a token ends where an old run does.
    std::u32string& window = relex.plain_window;
    std::size_t window_length = 0;
    auto append = [&](char32_t const* begin, char32_t const* end) __attribute__((always_inline)) {
        auto const n = static_cast<std::size_t>(end - begin);
        if (window_length + n > window.size()) window.resize(std::max<std::size_t>(2 * (window_length + n), 256));
        std::copy(begin, end, window.data() + window_length);
        window_length += n;
    };
    block = from_block;
    index = from_index;
    int64_t at = from;
    // Old runs from the one at `from` up to the current one.
    uint32_t walked_runs = 0;
    for (;;) {
        TokenRun const* run = block->runs[index];
        int64_t const end = at + run->length;
        append(run->characters(), run->characters() + (std::min(end, s) - at));
        if (end >= s) break;
        at = end;
        step_forward(&block, &index);
        ++walked_runs;
    }
    append(text.begin, text.end);
    // On to the run holding the end of the edit; no line break may go.
    while (block && at + block->runs[index]->length <= e) {
        if (at >= s && block->runs[index]->is_line_break()) return false;
        at += block->runs[index]->length;
        step_forward(&block, &index);
        ++walked_runs;
    }

    // Old run boundaries from the end of the edit on, with the run after
    // each (null at the end of the text).
    int64_t boundaries[resync_runs + 1];
    TokenRun const* after[resync_runs + 1];
    uint32_t runs_before[resync_runs + 1];
    uint32_t boundary_count = 0;
    auto add_boundary = [&] {
        boundaries[boundary_count] = at;
        after[boundary_count] = block ? block->runs[index] : nullptr;
        runs_before[boundary_count] = walked_runs;
        ++boundary_count;
    };
    if (at == e) add_boundary();
    int64_t const delta = static_cast<int64_t>(text.length()) - (e - s);
    std::vector<LexedToken>& tokens = relex.token_buffer;
    int64_t resync = -1;
    TokenRun const* next = nullptr;
    uint32_t replaced_runs = 0;
    unsigned long kept = 0;
    for (uint32_t appended = 0; resync == -1; ++appended) {
        bool line_end = !block || block->runs[index]->is_line_break();
        if (!line_end) {
            if (boundary_count > resync_runs) return false;
            TokenRun const* run = block->runs[index];
            int64_t const begin = std::max(at, e);
            append(run->characters() + (begin - at), run->characters() + run->length);
            at += run->length;
            step_forward(&block, &index);
            ++walked_runs;
            add_boundary();
            line_end = !block || block->runs[index]->is_line_break();
            // Most edits end inside the run that holds their end, and its
            // end is sure with the run after it.
            if (!line_end && appended == 0) continue;
        }
        // A token ending at the window's end may grow with the next
        // character, except at the line's end.
        tokens.clear();
        plain_tokenise_without_context(u32substring(window.data(), window.data() + window_length), nullptr, &tokens);
        int64_t old_end = from - delta;
        uint32_t b = 0;
        for (unsigned long t = 0; t < tokens.size(); ++t) {
            old_end += static_cast<int64_t>(tokens[t].characters.length());
            if (old_end == at && !line_end) break;
            while (b < boundary_count && boundaries[b] < old_end) ++b;
            if (b == boundary_count || boundaries[b] != old_end) continue;
            // The line's old first run stores the context, which only the
            // new first token may store.
            if (after[b] && after[b]->context()) continue;
            resync = old_end;
            next = after[b];
            replaced_runs = runs_before[b];
            kept = t + 1;
            break;
        }
        if (resync == -1 && line_end) return false;
    }

    // The tokens' provisional bytes, as marked by a branch state where
    // nothing is pending.
    // The tokens were cut without the context, whose other fields the lexer
    // may change under the syntax's lock; its scope is the scope of all.
    for (unsigned long t = 0; t < kept; ++t) {
        tokens[t].scope = scope;
        tokens[t].provisional = 0;
    }
    if (whole_line) tokens[0].context = context;
    // The general path's calls to the branch state.
    if (s == e) {
        forget_branches_for_insertion(s, static_cast<int64_t>(text.length()), line_start);
        relex.branch_state.start_initializing();
    } else {
        relex.branch_state.take_inferior_start(s, e);
        relex.branch_state.take_rejected_start(s, e, delta);
        if (!text.empty()) relex.branch_state.start_initializing();
    }
    relex.branch_state.set_initializing(line_start);
    if (whole_line) {
        relex.branch_state.after_restart(line_start);
        relex.branch_state.clear_failure();
    }

    bool const blanks_follow = resync == length || !next || next->is_line_break() ||
                               ((next->flags & run_all_blank) && (next->flags & run_trailing_blank));
    auto* const target = const_cast<TokenBlock*>(from_block);
    if (from_index + replaced_runs <= target->run_count &&
        target->run_count - replaced_runs + kept <= block_run_capacity) {
        replace_in_block(target, from_index, replaced_runs, from, s, kept, blanks_follow);
    } else {
        RunPosition const place = erase_lexed_runs(from, resync);
        add_tokens(place.block, place.run, relex.token_buffer.data(), kept, blanks_follow);
    }
    finish_edit();
    // The old text from `from` to the resync point, the edit's end on, and
    // the memo's stretch had no line break.
    plain_line = {true, tree.index.version(), line_start, std::max(resync, known_clear_end) + delta, line_break,
                  context};
    return true;
}

// Replaces `count` runs of the block from `index` on, the first starting at
// `position`, by runs of the first `kept` tokens of the token buffer, as
// add_tokens would make them after those runs were erased: without phantoms
// and with no token of more than one piece, the runs are the tokens
// interned. The text before `unchanged_end` is the old text. The locate
// cursor stays on the block when it was there.
void TokenStorage::replace_in_block(TokenBlock* block, uint32_t index, uint32_t count, int64_t position,
                                    int64_t unchanged_end, unsigned long kept, bool blanks_follow) {
    std::vector<LexedToken> const& tokens = relex.token_buffer;
    // Leading tokens at the places of old runs of their length, in the old
    // text: where the flags agree too, the old run is the one interning
    // would find, and no lookup is needed.
    unsigned long same = 0;
    for (int64_t at = position; same < kept && same < count; ++same) {
        auto const n = static_cast<int64_t>(tokens[same].characters.length());
        if (block->runs[index + same]->length != n || at + n > unchanged_end) break;
        at += n;
    }
    std::vector<TokenRun const*>& runs = relex.added_runs;
    runs.resize(kept);
    bool only_blanks_follow = blanks_follow;
    for (unsigned long t = kept; t-- > 0;) {
        LexedToken const& token = tokens[t];
        run_request request;
        request.characters = token.characters;
        request.scope = token.scope;
        request.context = token.context;
        request.flags = only_blanks_follow ? run_trailing_blank : 0;
        TokenRun const* const old = t < same ? block->runs[index + t] : nullptr;
        TokenRun const* run = old && token_run_set::is_run_of(old, request) ? old : make_run(token, only_blanks_follow);
        runs[t] = run;
        only_blanks_follow = only_blanks_follow && (run->flags & run_all_blank);
    }
    for (uint32_t i = index; i < index + count; ++i) block->own -= counts_of(block->runs[i]);
    for (TokenRun const* run : runs) block->own += counts_of(run);
    // A keystroke inside a word most often replaces one run by one.
    if (kept != count)
        std::memmove(block->runs + index + kept, block->runs + index + count,
                     (block->run_count - index - count) * sizeof(TokenRun const*));
    std::memcpy(block->runs + index, runs.data(), kept * sizeof(TokenRun const*));
    block->run_count = static_cast<uint32_t>(block->run_count - count + kept);
    changed_runs(block);
    tree.hint = block;
    // The runs before `position` did not move.
    if (cursor.valid && cursor.block == block && cursor.run >= index) {
        cursor.run_in_block -= cursor.run_start - position;
        cursor.run = index;
        cursor.run_start = position;
    } else {
        cursor.valid = false;
    }
}
