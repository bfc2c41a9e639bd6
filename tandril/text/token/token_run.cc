/*
 * Totals a run's characters in UTF-8 and UTF-16 units; only whole runs get line breaks and
 * misspellings.
 */
#include "tandril/text/token/token_run.h"

#include "tandril/text/token/code_units.h"

text_counts counts_of_prefix(TokenRun const* run, unsigned n) {
    text_counts c;
    c.characters = n;
    char32_t const* chars = run->characters();
    for (unsigned i = 0; i < n; ++i) {
        c.utf8 += utf8_units(chars[i]);
        c.utf16 += utf16_units(chars[i]);
    }
    return c;
}

text_counts counts_of(TokenRun const* run) {
    text_counts c = counts_of_prefix(run, run->length);
    c.line_breaks = run->is_line_break() ? 1 : 0;
    // One set bit counts as one misspelling: 0b101 gives 2.
    c.misspellings = __builtin_popcount(run->misspellings);
    return c;
}
