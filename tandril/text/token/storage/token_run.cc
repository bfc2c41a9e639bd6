/*
 * Counts the UTF-8 and UTF-16 units that characters need beyond one each, for a run or its prefix.
 */
#include "tandril/text/token/storage/token_run.h"

run_counts count_characters(char32_t const* characters, unsigned n) {
    // Branch-free, so that the loop vectorises.
    unsigned utf8 = 0;
    unsigned astral = 0;
    unsigned tabs = 0;
    for (unsigned i = 0; i < n; ++i) {
        char32_t ch = characters[i];
        // U+20AC adds 2, for three bytes; U+1F600 adds 2 here and 1 through astral, for four.
        // Above U+10FFFF it stays at three.
        utf8 += (ch >= 0x80) + (ch >= 0x800);
        astral += ch >= 0x10000 && ch <= 0x10FFFF;
        tabs += ch == U'\t';
    }
    run_counts counts;
    counts.utf8_extra = static_cast<uint16_t>(utf8 + astral);
    counts.utf16_extra = static_cast<uint8_t>(astral);
    counts.line_break = n == 1 && characters[0] == U'\n';
    counts.has_tab = tabs != 0;
    return counts;
}

// Line breaks and misspellings stay 0 in the result.
text_counts counts_of_prefix(TokenRun const* run, unsigned n) {
    run_counts const counts = count_characters(run->characters(), n);
    text_counts c;
    c.characters = n;
    c.utf8 = n + counts.utf8_extra;
    c.utf16 = n + counts.utf16_extra;
    return c;
}
