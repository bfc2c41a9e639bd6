#include "tandril/text/token/encoding/normalize_line_endings.h"

#include "tandril/text/token/encoding/code_point_scan.h"

char32_t* normalize_line_endings(char32_t* first, char32_t* last, int32_t* state) {
    int32_t s = *state;
    if (s == line_state_none) {
        // Most text has no CR: skip to the first one without copying, but
        // start at an LF in front of it so that the pair LF CR merges.
        char32_t* const cr = find_code_point(first, last, U'\r');
        if (cr == last) {
            if (first != last && last[-1] == U'\n') *state = line_state_after_lf;
            return last;
        }
        first = cr != first && cr[-1] == U'\n' ? cr - 1 : cr;
    }
    char32_t* out = first;
    for (char32_t const* in = first; in != last; ++in) {
        char32_t const c = *in;
        if (c == U'\r') {
            if (s == line_state_after_lf) {
                s = line_state_none;
            } else {
                *out++ = U'\n';
                s = line_state_after_cr;
            }
        } else if (c == U'\n') {
            if (s == line_state_after_cr) {
                s = line_state_none;
            } else {
                *out++ = U'\n';
                s = line_state_after_lf;
            }
        } else {
            *out++ = c;
            s = line_state_none;
        }
    }
    *state = s;
    return out;
}

void normalize_line_endings(std::u32string* text) {
    int32_t state = line_state_none;
    char32_t* first = text->data();
    char32_t* end = normalize_line_endings(first, first + text->size(), &state);
    text->resize(static_cast<size_t>(end - first));
}
