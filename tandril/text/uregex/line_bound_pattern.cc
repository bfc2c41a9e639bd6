#include "tandril/text/uregex/line_bound_pattern.h"

#include "tandril/text/uregex/uregex_flags.h"

namespace {

bool is_ascii_punctuation(char32_t c) {
    return (c >= U'!' && c <= U'/') || (c >= U':' && c <= U'@') || (c >= U'[' && c <= U'`') ||
           (c >= U'{' && c <= U'~') || c == U' ';
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The character an escape inside a class stands for, or 0 for one that is
// a class of its own or unknown.
char32_t escaped_class_character(char32_t c) {
    if (c == U't') return U'\t';
    if (c == U'r') return U'\r';
    return is_ascii_punctuation(c) ? c : 0;
}

// A bracket expression from just past its '['; moves `i` past its ']'.
bool class_is_line_bound(std::u32string const& p, size_t* i) {
    size_t at = *i;
    if (at < p.size() && p[at] == U'^') return false;  // a negated class holds the line break
    bool first = true;
    char32_t previous = 0;  // the last single character, a range's possible start
    while (at < p.size()) {
        char32_t c = p[at];
        if (c == U']' && !first) {
            *i = at + 1;
            return true;
        }
        first = false;
        if (c == U'[' && at + 1 < p.size() && (p[at + 1] == U':' || p[at + 1] == U'=' || p[at + 1] == U'.'))
            return false;
        if (c == U'-' && previous && at + 1 < p.size() && p[at + 1] != U']') {
            char32_t last = p[at + 1];
            at += 2;
            if (last == U'\\') {
                if (at >= p.size() || !(last = escaped_class_character(p[at]))) return false;
                ++at;
            }
            if (previous <= U'\n' && last >= U'\n') return false;
            previous = 0;
            continue;
        }
        if (c == U'\\') {
            if (at + 1 >= p.size()) return false;
            char32_t const e = p[at + 1];
            at += 2;
            if (e == U'w' || e == U'd') {
                previous = 0;
                continue;
            }
            if (!(previous = escaped_class_character(e))) return false;
            continue;
        }
        if (c == U'\n') return false;
        previous = c;
        ++at;
    }
    return false;
}

// An escape outside a class, from the character after the backslash.
bool escape_is_line_bound(std::u32string const& p, size_t at) {
    char32_t const e = p[at];
    switch (e) {
    case U'b': case U'B': case U'w': case U'd': case U't': case U'r': case U'<': case U'>':
        return true;
    case U'\'': case U'`':  // the text's ends
        return false;
    default:
        break;
    }
    // A back reference repeats a group, which is line bound itself; \0 and
    // longer numbers may be octal codes.
    if (e >= U'1' && e <= U'9') return at + 1 >= p.size() || !is_digit(p[at + 1]);
    return is_ascii_punctuation(e);
}

// A group's opening from the character after '('.
bool group_is_line_bound(std::u32string const& p, size_t at) {
    if (at >= p.size()) return true;
    if (p[at] == U'*') return false;  // control verbs
    if (p[at] != U'?') return true;
    std::u32string const rest = p.substr(at + 1, 2);
    // Looking behind reads only text before the match; looking ahead is out.
    return rest.starts_with(U":") || rest.starts_with(U">") || rest == U"<=" || rest == U"<!";
}

}  // namespace

bool is_line_bound_pattern(std::u32string const& pattern, uint32_t flags) {
    if (flags & REGEX_LITERAL) return pattern.find(U'\n') == std::u32string::npos;
    for (size_t i = 0; i < pattern.size();) {
        char32_t const c = pattern[i];
        if (c == U'\n') return false;
        if (c == U'\\') {
            if (i + 1 >= pattern.size() || !escape_is_line_bound(pattern, i + 1)) return false;
            i += 2;
        } else if (c == U'[') {
            ++i;
            if (!class_is_line_bound(pattern, &i)) return false;
        } else if (c == U'(') {
            if (!group_is_line_bound(pattern, i + 1)) return false;
            ++i;
        } else {
            ++i;
        }
    }
    return true;
}
