/*
 * Copies a pattern without its (?#...) groups in one pass from left to right. Escapes, quoted runs
 * and bracket expressions are recognised first, since the same characters are ordinary text inside
 * them.
 */
#include "tandril/text/uregex/without_regex_comments.h"

namespace {

size_t find_from(u32substring text, size_t from, std::u32string_view what) {
    std::u32string_view const all(text.begin, text.length());
    return all.find(what, from);
}

}  // namespace

std::u32string without_regex_comments(u32substring pattern) {
    size_t const n = pattern.length();
    char32_t const* p = pattern.begin;
    std::u32string out;
    out.reserve(n);
    bool in_class = false;
    size_t i = 0;
    while (i < n) {
        char32_t const c = p[i];
        if (c == '\\' && i + 1 < n) {
            size_t end = i + 2;
            if (!in_class && p[i + 1] == 'Q') {
                size_t const close = find_from(pattern, i + 2, U"\\E");
                // A quoted run is copied through its \E, or to the end without one, so \Q(?#a)\E
                // stays whole.
                end = close == std::u32string_view::npos ? n : close + 2;
            }
            out.append(p + i, end - i);
            i = end;
            continue;
        }
        if (in_class) {
            // A named class is copied whole, or the ] of [:alpha:] would seem to end the bracket
            // expression.
            if (c == '[' && i + 1 < n && p[i + 1] == ':') {
                size_t const close = find_from(pattern, i + 2, U":]");
                if (close != std::u32string_view::npos) {
                    out.append(p + i, close + 2 - i);
                    i = close + 2;
                    continue;
                }
            }
            if (c == ']') in_class = false;
            out += c;
            ++i;
            continue;
        }
        if (c == '[') {
            in_class = true;
            out += c;
            ++i;
            if (i < n && p[i] == '^') out += p[i++];
            if (i < n && p[i] == ']') out += p[i++];  // a member, not the end
            continue;
        }
        if (c == '(' && i + 2 < n && p[i + 1] == '?' && p[i + 2] == '#') {
            // The comment ends at the first closing parenthesis: a(?#b)c becomes ac.
            size_t const close = find_from(pattern, i + 3, U")");
            if (close == std::u32string_view::npos) {
                // An unclosed comment is kept as written, for the library to judge.
                out.append(p + i, n - i);
                break;
            }
            i = close + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
