#pragma once
// Which line ending a text mostly uses. A template over the character
// iterator, because settings are bytes and loaded documents are UTF-32.

#include "core/line_ending.h"

// Counts lone LFs, lone CRs, CR LF pairs and LF CR pairs in one pass; a byte
// closes a pair only when the byte before it was the other kind and did not
// itself close one. The largest count wins, ties in the order LF, CR LF, CR,
// LF CR. A text without CR or LF gives `fallback`.
template <class Iterator>
line_ending detect_line_ending(Iterator begin, Iterator end, line_ending fallback) {
    unsigned long lf = 0, cr = 0, crlf = 0, lfcr = 0;
    // The previous byte when it was a CR or LF that did not close a pair.
    int open = 0;
    for (Iterator p = begin; p != end; ++p) {
        int const c = static_cast<int>(*p);
        if (c != '\r' && c != '\n') {
            open = 0;
            continue;
        }
        if (open != 0 && open != c) {
            // The opening byte was counted as lone while it waited.
            if (c == '\n') {
                --cr;
                ++crlf;
            } else {
                --lf;
                ++lfcr;
            }
            open = 0;
            continue;
        }
        (c == '\n' ? lf : cr) += 1;
        open = c;
    }
    if (lf + cr + crlf + lfcr == 0) return fallback;
    line_ending best = line_ending::LF;
    unsigned long best_count = lf;
    if (crlf > best_count) best = line_ending::CRLF, best_count = crlf;
    if (cr > best_count) best = line_ending::CR, best_count = cr;
    if (lfcr > best_count) best = line_ending::LFCR;
    return best;
}
