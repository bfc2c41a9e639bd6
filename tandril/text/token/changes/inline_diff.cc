#include "tandril/text/token/changes/inline_diff.h"

#include <algorithm>
#include <string>

#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/token/changes/change_tracker.h"
#include "tandril/text/token/encoding/code_point_scan.h"
#include "tandril/text/token/storage/line_helpers.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// A restart lexes the text again from an earlier place; a lexer whose
// branches keep failing must not hold the main thread for ever.
constexpr int max_restarts = 64;

void append_reference(ChangeTracker const& tracker, uint64_t from, uint64_t to, std::u32string* out) {
    ReferenceTextStore const& store = tracker.reference_text();
    u32substring const stored = store.text(from, to - from);
    if (static_cast<uint64_t>(stored.length()) == to - from) {
        out->append(stored.begin, stored.end);
        return;
    }
    for (uint64_t p = from; p < to; ++p) out->push_back(store.char_at(p));
}

// The context lexing starts in at `row_start`. The empty line after a final
// newline has no runs to store a context, so the last line is lexed to
// learn the context after it. Called with the syntax's mutex not held.
lexer_context starting_context(TokenStorage* storage, CompiledSyntax const* compiled, int64_t row_start,
                               lexer_scratch* scratch, SyntaxHandle* handle) {
    int64_t const size = storage->size();
    if (size == 0) return compiled ? compiled->main_context : nullptr;
    if (row_start < size || storage->char_at(size - 1) != U'\n') return storage->context_at(row_start);
    int64_t const last_line = line_start(*storage, size - 1);
    lexer_context const context = storage->context_at(last_line);
    std::u32string const line = storage->substr({last_line, size});
    std::vector<LexedToken> tokens;
    BranchState branches;
    handle->lock.lock();
    lexer_context const after =
        lex_line(scratch, context, line.data(), line.data() + line.size(), &tokens, last_line, &branches, nullptr);
    handle->lock.unlock();
    return after;
}

// Whether lines in this context are lexed by the syntax's rules, as
// lex_line decides.
bool has_rules(lexer_context context) { return context && context->syntax && context->syntax->lexer; }

// Lexes the old text `*lexed_text` line by line with the syntax's rules.
// After a restart before it, the current text from the restart point is
// put in front of it; the characters put in front are returned. Called
// with the syntax's mutex held.
size_t lex_with_rules(TokenStorage* storage, SyntaxHandle* handle, lexer_scratch* scratch, lexer_context start_context,
                      int64_t row_start, std::u32string* lexed_text, std::vector<LexedToken>* tokens) {
    std::u32string& lexed = *lexed_text;
    int64_t lexed_start = row_start;  // text position of lexed[0]
    size_t prefix = 0;
    BranchState branches;

    struct line_mark {
        size_t start;  // in `lexed`
        lexer_context context;
        size_t tokens;
    };
    std::vector<line_mark> lines;
    int restarts = 0;
    size_t line = 0;
    lexer_context context = start_context;
    while (line < lexed.size()) {
        size_t const next = std::min(lexed.find(U'\n', line), lexed.size() - 1) + 1;
        int64_t const line_position = lexed_start + static_cast<int64_t>(line);
        lines.push_back({line, context, tokens->size()});
        branches.after_restart(line_position);
        branches.clear_failure();
        lexer_context const after = lex_line(scratch, context, lexed.data() + line, lexed.data() + next, tokens,
                                             line_position, &branches, nullptr);
        if (!branches.has_failure() || ++restarts > max_restarts) {
            context = after;
            line = next;
            continue;
        }
        int64_t const branch_point = branches.restart_point();
        if (branch_point >= lexed_start) {
            // Lex again from the start of the line holding the branch point;
            // the branch state takes the next alternative there.
            auto mark = std::upper_bound(lines.begin(), lines.end(), static_cast<size_t>(branch_point - lexed_start),
                                         [](size_t offset, line_mark const& m) { return offset < m.start; });
            --mark;
            tokens->resize(mark->tokens);
            line = mark->start;
            context = mark->context;
            lines.erase(mark, lines.end());
            continue;
        }
        // The branch began in the current text before the old text: that
        // text from the restart point is lexed in front of it.
        if (handle) handle->lock.unlock();
        int64_t const restart = storage->find_restart(branches, lexed_start, start_context);
        if (restart >= 0 && restart < lexed_start) {
            std::u32string const before = storage->substr({restart, lexed_start});
            lexed.insert(0, before);
            prefix += before.size();
            lexed_start = restart;
            start_context = storage->context_at(restart);
            context = start_context;
            tokens->clear();
            lines.clear();
            line = 0;
        } else {
            context = after;
            line = next;
        }
        if (handle) handle->lock.lock();
    }
    return prefix;
}

// Walks the hunk's old text in order: `common(from, to)` for current text
// it shares with the reference, `deleted(from, to)` for reference text put
// back; the inserted current text goes to `*inserted` when given.
template <typename common_text, typename deleted_text>
void walk_old_text(ChangeTracker const& tracker, SelectionRegion const& hunk, common_text&& common,
                   deleted_text&& deleted, std::vector<SelectionRegion>* inserted) {
    int64_t const hs = hunk.begin();
    int64_t const he = hunk.end();
    auto const& pieces = tracker.pieces();
    size_t i = tracker.find_piece(static_cast<uint64_t>(hs));

    // The reference position reached: inside a reference piece, the place
    // in it; else where the reference piece before ended (0 at the start,
    // so that text deleted before the first piece counts).
    uint64_t reached = reference_end_before(tracker, i);
    if (i < pieces.size() && !pieces[i].inserted() && hs > static_cast<int64_t>(pieces[i].offset))
        reached = pieces[i].reference_start + static_cast<uint64_t>(hs - static_cast<int64_t>(pieces[i].offset));

    int64_t position = static_cast<int64_t>(i < pieces.size() ? pieces[i].offset : tracker.current_length());
    for (; i < pieces.size() && position <= he; ++i) {
        ChangeTracker::Piece const& piece = pieces[i];
        int64_t const piece_end = position + static_cast<int64_t>(piece.size());
        int64_t const from = std::max(position, hs);
        int64_t const to = std::min(piece_end, he);
        if (piece.inserted()) {
            if (from < to && inserted) inserted->push_back({from, to});
        } else {
            uint64_t const at = piece.reference_start + static_cast<uint64_t>(from - position);
            if (reached < at) deleted(reached, at);
            if (from < to) common(from, to);
            reached = at + static_cast<uint64_t>(std::max<int64_t>(to - from, 0));
        }
        position = piece_end;
    }
    if (i == pieces.size() && position <= he && reached < tracker.reference_length())
        deleted(reached, tracker.reference_length());
}

// Old text is appended a slice at a time, and the slice's line breaks
// counted while it is still in cache.
constexpr int64_t slice_length = 4096;

template <typename append_text>
void append_in_slices(int64_t from, int64_t to, append_text&& append, hunk_old_text* old) {
    for (int64_t at = from; at < to; at += slice_length) {
        size_t const start = old->text.size();
        append(at, std::min(to, at + slice_length));
        char32_t const* const text = old->text.data();
        old->line_breaks += static_cast<int64_t>(count_code_point(text + start, text + old->text.size(), U'\n'));
    }
}

}  // namespace

hunk_old_text old_text_of_hunk(TokenStorage const& storage, ChangeTracker const& tracker,
                               SelectionRegion const& hunk) {
    hunk_old_text old;
    // The old text of a large deletion is long: its length is summed first
    // so that it is copied once, not again each time the string grows.
    size_t length = 0;
    walk_old_text(tracker, hunk, [&](int64_t from, int64_t to) { length += static_cast<size_t>(to - from); },
                  [&](uint64_t from, uint64_t to) { length += static_cast<size_t>(to - from); }, nullptr);
    old.text.reserve(length);
    auto const append_current = [&](int64_t from, int64_t to) { storage.append_text({from, to}, &old.text); };
    auto const append_old = [&](int64_t from, int64_t to) {
        append_reference(tracker, static_cast<uint64_t>(from), static_cast<uint64_t>(to), &old.text);
    };
    walk_old_text(
        tracker, hunk, [&](int64_t from, int64_t to) { append_in_slices(from, to, append_current, &old); },
        [&](uint64_t from, uint64_t to) {
            int64_t const start = static_cast<int64_t>(old.text.size());
            append_in_slices(static_cast<int64_t>(from), static_cast<int64_t>(to), append_old, &old);
            old.deleted.push_back({start, static_cast<int64_t>(old.text.size())});
        },
        &old.inserted);
    return old;
}

void trim_old_text(hunk_record const& record, hunk_old_text* old) {
    std::u32string& text = old->text;
    if (record.ends_at_deleted_before && !text.empty() && text.back() == U'\n') {
        text.pop_back();
        --old->line_breaks;
        int64_t const size = static_cast<int64_t>(text.size());
        for (SelectionRegion& d : old->deleted) d = {std::min(d.begin(), size), std::min(d.end(), size)};
    }
    if (record.starts_at_deleted_after && !text.empty() && text.front() == U'\n') {
        text.erase(0, 1);
        --old->line_breaks;
        for (SelectionRegion& d : old->deleted)
            d = {std::max<int64_t>(d.begin() - 1, 0), std::max<int64_t>(d.end() - 1, 0)};
    }
    std::erase_if(old->deleted, [](SelectionRegion const& d) { return d.empty(); });
}

inline_diff_style_names intern_inline_diff_styles(TokenStorage const& storage) {
    inline_diff_style_names styles;
    SyntaxHandle* handle = storage.syntax_handle();
    if (!handle) return styles;
    handle->lock.lock();
    handle->load();
    if (CompiledSyntax* compiled = handle->compiled()) {
        styles.line = compiled->scope_names.intern(substring("diff.inserted.inline"));
        styles.character = compiled->scope_names.intern(substring("diff.inserted.inline diff.inserted.char.inline"));
    }
    handle->lock.unlock();
    return styles;
}

void append_hunk_styles(SelectionRegion const& hunk, std::vector<SelectionRegion> const& inserted,
                        inline_diff_style_names const& styles, std::vector<inline_diff_style_run>* runs) {
    runs->push_back({hunk.begin(), nullptr});
    for (SelectionRegion const& r : inserted) {
        if (r.begin() != hunk.begin()) runs->push_back({r.begin(), styles.line});
        runs->push_back({r.end(), styles.character});
    }
    if (runs->back().end < hunk.end()) runs->push_back({hunk.end(), styles.line});
}

old_text_placement place_old_text(TokenStorage const& storage, SelectionRegion const& hunk,
                                  hunk_record const& record) {
    old_text_placement place;
    place.row_start = line_start(storage, hunk.end());
    if (record.ends_at_deleted_before) {
        place.position = place.row_start;
        place.layout_kind = 3;
    } else {
        place.position = line_end(storage, place.row_start);
        place.layout_kind = 2;
    }
    return place;
}

SP<old_text_tokens> lex_old_text(TokenStorage* storage, std::u32string text, int64_t line_breaks,
                                 std::vector<SelectionRegion> deleted, int64_t row_start) {
    SyntaxHandle* handle = storage->syntax_handle();
    CompiledSyntax* compiled = nullptr;
    if (handle) {
        handle->lock.lock();
        handle->load();
        compiled = handle->compiled();
        handle->lock.unlock();
    }
    SP<old_text_tokens> old(
        new old_text_tokens(std::move(text), line_breaks, std::move(deleted), SP<SyntaxHandle>(handle), compiled));
    if (old->text().empty()) return old;
    lexer_scratch scratch;
    lexer_context start_context =
        handle ? starting_context(storage, compiled, row_start, &scratch, handle) : nullptr;
    if (!has_rules(start_context)) {
        // Without rules each line is cut as plain text in the context it
        // starts in, which is the same for every line, and a line break
        // always ends a token: the lines are cut as they are asked for.
        old->cut_rest_as_plain(start_context);
        return old;
    }
    std::vector<LexedToken> tokens;
    std::u32string lexed(old->text().begin, old->text().end);
    handle->lock.lock();
    size_t const prefix = lex_with_rules(storage, handle, &scratch, start_context, row_start, &lexed, &tokens);
    old->add_lexed(tokens, lexed.data() + prefix);
    handle->lock.unlock();
    return old;
}
