#include "tandril/text/token/storage/scoped_word.h"

namespace {

constexpr char32_t one_space[1] = {U' '};

// A character of a scoped word: ASCII letters, digits, '_' and '-', and
// everything above ASCII.
bool is_scoped_word_character(char32_t c) {
    return c > 0x7f || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'-';
}

bool is_letter_or_above_ascii(char32_t c) { return c > 0x7f || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Whether the character at i counts as a word character in its context.
bool word_class_at(char32_t const* text, unsigned i, unsigned length) {
    char32_t c = text[i];
    if (c != U'\'') return is_scoped_word_character(c);
    return i > 0 && is_scoped_word_character(text[i - 1]) && i + 1 < length && is_letter_or_above_ascii(text[i + 1]);
}

ScopeName const* scope_for(TokenRun const* run, ScopeName const* base_scope) {
    if (!run->is_line_break()) return run->scope;
    bool line_comment = run->scope && run->scope->text().begins_with(substring("comment.line"));
    return line_comment ? run->scope : base_scope;
}

}  // namespace

void split_run_into_words(TokenRun const* run, unsigned length, ScopeName const* base_scope,
                          std::vector<ScopedWord>* out) {
    if (length == 0) return;
    ScopeName const* scope = scope_for(run, base_scope);
    char32_t const* text = run->characters();
    if (text[0] == U'\t') {
        out->push_back({one_space, one_space + 1, scope});
        return;
    }
    unsigned kept = length;
    while (kept > 0 && text[kept - 1] == U' ') --kept;

    unsigned piece_start = 0;
    bool piece_is_word = kept > 0 && word_class_at(text, 0, kept);
    for (unsigned i = 1; i < kept; ++i) {
        bool is_word = word_class_at(text, i, kept);
        if (is_word == piece_is_word) continue;
        out->push_back({text + piece_start, text + i, scope});
        piece_start = i;
        piece_is_word = is_word;
    }
    if (kept > 0) out->push_back({text + piece_start, text + kept, scope});

    if (kept == length) return;
    // A run of spaces after a piece that already starts with a space adds
    // nothing more.
    if (kept == 0 && !out->empty() && out->back().begin != out->back().end && out->back().begin[0] == U' ') return;
    out->push_back({one_space, one_space + 1, scope});
}
