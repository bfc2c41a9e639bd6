#include "tandril/text/token/storage/token_run.h"

text_counts counts_of_prefix(TokenRun const* run, unsigned n) {
    text_counts c;
    c.characters = n;
    char32_t const* chars = run->characters();
    // Branch-free, so that the loop vectorises: every block change counts
    // the runs it moves.
    int64_t utf8 = 0;
    int64_t astral = 0;
    for (unsigned i = 0; i < n; ++i) {
        char32_t ch = chars[i];
        utf8 += 1 + (ch >= 0x80) + (ch >= 0x800);
        astral += ch >= 0x10000 && ch <= 0x10FFFF;
    }
    c.utf8 = utf8 + astral;
    c.utf16 = n + astral;
    return c;
}

text_counts counts_of(TokenRun const* run) {
    text_counts c = counts_of_prefix(run, run->length);
    c.line_breaks = run->is_line_break() ? 1 : 0;
    c.misspellings = __builtin_popcount(run->misspellings);
    return c;
}
