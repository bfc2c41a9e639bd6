#pragma once
// The pieces of a buffer's inline diff: for one hunk, its old text rebuilt
// from the change tracker with the inserted and deleted characters marked,
// the style runs that mark the hunk in the current text, and the old text
// lexed with the buffer's syntax into styled tokens for a phantom placed
// below or beside the hunk.

#include <cstdint>
#include <string>
#include <vector>

#include "core/u32substring.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/changes/change_hunks.h"
#include "tandril/text/token/changes/old_text_tokens.h"
#include "tandril/text/token/selection/selection_region.h"

class ChangeTracker;
class TokenStorage;

// The text from the previous run's end (0 for the first) up to `end` has
// the style; null means none.
struct inline_diff_style_run {
    int64_t end = 0;
    ScopeName const* scope = nullptr;

    friend bool operator==(inline_diff_style_run const&, inline_diff_style_run const&) = default;
};

struct hunk_old_text {
    std::u32string text;
    // Inserted characters, in current positions.
    std::vector<SelectionRegion> inserted;
    // Deleted characters, in positions of `text`.
    std::vector<SelectionRegion> deleted;
    // The line breaks in `text`.
    int64_t line_breaks = 0;
};

// The reference text of the hunk: its common text, with the deleted
// reference text put back where it was.
hunk_old_text old_text_of_hunk(TokenStorage const& storage, ChangeTracker const& tracker,
                               SelectionRegion const& hunk);
// Drops a newline that only separates the old text from the line it is
// shown at: at the end when the hunk ends at a deleted_before line's start,
// at the front when it starts at a deleted_after line's end.
void trim_old_text(hunk_record const& record, hunk_old_text* old);

// The style names, interned in the storage's syntax under its mutex: the
// lines of a hunk, and its inserted characters.
struct inline_diff_style_names {
    ScopeName const* line = nullptr;
    ScopeName const* character = nullptr;
};
inline_diff_style_names intern_inline_diff_styles(TokenStorage const& storage);

// Runs for one hunk: nothing before it, the line style over it and the
// character style over its inserted characters.
void append_hunk_styles(SelectionRegion const& hunk, std::vector<SelectionRegion> const& inserted,
                        inline_diff_style_names const& styles, std::vector<inline_diff_style_run>* runs);

// Where the old text of a hunk is shown, and as which layout kind: at the
// start of the row of the hunk's end (kind 3) when the hunk ends at a
// deleted_before line's start, else at the end of that row (kind 2).
struct old_text_placement {
    int64_t position = 0;
    uint8_t layout_kind = 2;
    // The start of the row of the hunk's end; the old text is lexed as if
    // it stood there.
    int64_t row_start = 0;
};
old_text_placement place_old_text(TokenStorage const& storage, SelectionRegion const& hunk,
                                  hunk_record const& record);

// The old text lexed with the storage's syntax in the context of
// `row_start`, each token's scope with "diff.deleted.inline" added and the
// deleted characters cut out with "diff.deleted.char.inline" added too.
// Without syntax rules only as far as the reader asks; the context is
// taken from the storage now.
SP<old_text_tokens> lex_old_text(TokenStorage* storage, std::u32string text, int64_t line_breaks,
                                 std::vector<SelectionRegion> deleted, int64_t row_start);
