/*
 * Matches by walking pattern and text together, one pattern element per text byte, and recursing
 * at a star to try the rest of the pattern at successive starts. match_set decides bracket sets
 * and asks in_class about named classes. Negative results travel up through the recursion and tell
 * enclosing stars whether trying further starts is worthwhile. glob_match is the entry point and
 * turns the two internal results into a plain no-match before they reach a caller.
 */
#include "zgit/patterns/glob_match.h"

#include <cstring>

namespace zgit {

namespace {

using byte = unsigned char;

// The C locale's classes, for bytes below 0x80 only.
bool is_upper(byte c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(byte c) { return c >= 'a' && c <= 'z'; }
bool is_digit(byte c) { return c >= '0' && c <= '9'; }
bool is_alpha(byte c) { return is_upper(c) || is_lower(c); }
bool is_graph(byte c) { return c > 0x20 && c < 0x7f; }
byte to_lower(byte c) { return is_upper(c) ? static_cast<byte>(c + 32) : c; }
byte to_upper(byte c) { return is_lower(c) ? static_cast<byte>(c - 32) : c; }

// Internal results of a star whose next literal byte is not in the rest of
// the text (or of its folder). No later start can find it either, so the
// enclosing stars stop as they do for the two abort results; a caller with
// no star around it sees a plain no-match.
constexpr int skip_failed_at_end = -3;    // as glob_abort_all
constexpr int skip_failed_at_slash = -4;  // as glob_abort_to_double_star

bool is_glob_special(byte c) { return c == '*' || c == '?' || c == '[' || c == '\\'; }

bool class_is(byte const* name, long length, char const* wanted) {
    return static_cast<long>(std::strlen(wanted)) == length && std::memcmp(name, wanted, length) == 0;
}

// 1 when t is in the named class, 0 when not, -1 for an unknown name.
int in_class(byte const* name, long length, byte t, bool casefold) {
    if (class_is(name, length, "alnum")) return is_alpha(t) || is_digit(t);
    if (class_is(name, length, "alpha")) return is_alpha(t);
    if (class_is(name, length, "blank")) return t == ' ' || t == '\t';
    if (class_is(name, length, "cntrl")) return t < 0x20 || t == 0x7f;
    if (class_is(name, length, "digit")) return is_digit(t);
    if (class_is(name, length, "graph")) return is_graph(t);
    if (class_is(name, length, "lower")) return is_lower(t);
    if (class_is(name, length, "print")) return is_graph(t) || t == ' ';
    if (class_is(name, length, "punct")) return is_graph(t) && !is_alpha(t) && !is_digit(t);
    if (class_is(name, length, "space")) return t == ' ' || (t >= '\t' && t <= '\r');
    // Under casefold the text byte arrives already lowered, so a lower-case letter has to count as
    // upper too.
    if (class_is(name, length, "upper")) return is_upper(t) || (casefold && is_lower(t));
    if (class_is(name, length, "xdigit")) return is_digit(t) || (t >= 'a' && t <= 'f') || (t >= 'A' && t <= 'F');
    return -1;
}

// Matches the set that starts after "[" at *p against t and leaves *p on its
// closing "]". Returns 1 or 0, or glob_abort_all for a broken set.
int match_set(byte const** at, byte t, bool casefold) {
    byte const* p = *at;
    byte c = *p;
    bool const negated = c == '!' || c == '^';
    if (negated) c = *++p;
    bool matched = false;
    // The last single member, which may begin a range; 0 means there is none, and a "-" is then an
    // ordinary member.
    byte previous = 0;
    // The body runs before the test for "]", so a "]" in first place is a member: "[]a]" holds "]"
    // and "a".
    do {
        if (!c) return glob_abort_all;
        if (c == '\\') {
            c = *++p;
            if (!c) return glob_abort_all;
            if (t == c) matched = true;
        } else if (c == '-' && previous && p[1] && p[1] != ']') {
            c = *++p;
            if (c == '\\') {
                c = *++p;
                if (!c) return glob_abort_all;
            }
            // Both ends belong to the range. The folded case below compares the raised letter as
            // well, because t is lowered but the range ends are not: "q" is tried as "Q" against
            // "[A-Z]".
            if (t <= c && t >= previous) matched = true;
            else if (casefold && is_lower(t) && to_upper(t) <= c && to_upper(t) >= previous) matched = true;
            c = 0;  // a range leaves no previous member
        } else if (c == '[' && p[1] == ':') {
            byte const* name = p + 2;
            byte const* close = name;
            while (*close && *close != ']') ++close;
            if (!*close) return glob_abort_all;
            // The name lies between the two colons: for "[:digit:]" close - name is 6, and taking
            // off the closing colon leaves 5. For "[:]" the result is -1, which the next test
            // needs, since close[-1] is then the opening colon.
            long const length = close - name - 1;
            if (length < 0 || close[-1] != ':') {
                // No ":]": the "[" is an ordinary member.
                if (t == '[') matched = true;
            } else {
                int const found = in_class(name, length, t, casefold);
                if (found < 0) return glob_abort_all;
                if (found) matched = true;
                // Skips to the inner "]", so that the step at the end of the loop goes on after
                // the class and does not take that bracket for the end of the set.
                p = close;
                c = 0;
            }
        } else if (t == c) {
            matched = true;
        }
        previous = c;
        c = *++p;
    } while (c != ']');
    *at = p;
    return matched != negated;
}

// Matches the rest of a pattern against the rest of the text. For "*.c" on "a.b.c", the star first
// stops at ".b.c", where the recursion fails on "b" against "c"; it moves on to the second "." and
// there ".c" matches.
int match_from(byte const* p, byte const* text, unsigned flags) {
    bool const casefold = flags & glob_casefold;
    bool const pathname = flags & glob_pathname;
    byte const* const pattern = p;
    for (byte pc; (pc = *p) != 0; ++text, ++p) {
        byte t = *text;
        // The text has run out while the pattern still needs a byte. A later start of an enclosing
        // star has even less text, hence the abort. A star is let through because it can match
        // nothing.
        if (t == 0 && pc != '*') return glob_abort_all;
        if (casefold) {
            t = to_lower(t);
            pc = to_lower(pc);
        }
        switch (pc) {
        case '\\':
            pc = *++p;  // taken literally, and not folded
            // A backslash that ends the pattern gives a pc of 0, which cannot equal t here, so the
            // loop never steps past the terminator.
            if (t != pc) return glob_no_match;
            break;
        case '?':
            if (pathname && t == '/') return glob_no_match;
            break;
        case '[': {
            ++p;
            int const in_set = match_set(&p, t, casefold);
            if (in_set < 0) return in_set;
            if (!in_set || (pathname && t == '/')) return glob_no_match;
            break;
        }
        case '*': {
            bool match_slash;
            if (*++p == '*') {
                // p is on the second star, so this is the byte in front of the first one. The run
                // spans folders under glob_pathname only if it fills a whole segment; "a**" acts
                // like a single star.
                byte const* const before = p - 2;
                while (*++p == '*') {
                }
                if (!pathname) {
                    match_slash = true;
                } else if ((before < pattern || *before == '/') &&
                           (*p == 0 || *p == '/' || (p[0] == '\\' && p[1] == '/'))) {
                    if (p[0] == '/' && match_from(p + 1, text, flags) == glob_matched) return glob_matched;
                    match_slash = true;
                } else {
                    match_slash = false;
                }
            } else {
                match_slash = !pathname;
            }
            if (*p == 0) {
                // A trailing star takes whatever is left, unless it may not cross a slash and one
                // is still ahead.
                if (!match_slash && std::strchr(reinterpret_cast<char const*>(text), '/')) return glob_no_match;
                return glob_matched;
            }
            if (!match_slash && *p == '/') {
                // A star that stays inside its folder and is followed by "/" can only end at the
                // next slash, so one jump replaces the search and no recursion is needed.
                byte const* slash =
                    reinterpret_cast<byte const*>(std::strchr(reinterpret_cast<char const*>(text), '/'));
                if (!slash) return glob_no_match;
                text = slash;
                break;  // the loop steps over both slashes
            }
            for (;;) {
                if (t == 0) break;
                // When a literal byte follows the star, only places holding that byte can start a
                // match, so the scan goes straight to the next one and saves a recursion per byte.
                if (!is_glob_special(*p)) {
                    byte const wanted = casefold ? to_lower(*p) : *p;
                    while ((t = *text) != 0 && (match_slash || t != '/')) {
                        if (casefold) t = to_lower(t);
                        if (t == wanted) break;
                        ++text;
                    }
                    // This keeps every star to one pass over the text.
                    if (t != wanted) return t == 0 ? skip_failed_at_end : skip_failed_at_slash;
                }
                int const rest = match_from(p, text, flags);
                if (rest != glob_no_match) {
                    // A star bound to its folder passes an abort on. One that may cross slashes
                    // ignores the two results that concern only the current folder and tries the
                    // next start.
                    if (!match_slash || (rest != glob_abort_to_double_star && rest != skip_failed_at_slash))
                        return rest;
                } else if (!match_slash && t == '/') {
                    // This star cannot take the slash, so its starts are used up; one further out
                    // that crosses slashes may still succeed.
                    return glob_abort_to_double_star;
                }
                t = *++text;
                if (casefold) t = to_lower(t);
            }
            // The text ended with pattern left over after the star.
            return glob_abort_all;
        }
        default:
            if (t != pc) return glob_no_match;
            break;
        }
    }
    return *text ? glob_no_match : glob_matched;
}

}  // namespace

int glob_match(char const* pattern, char const* text, unsigned flags) {
    int const result = match_from(reinterpret_cast<byte const*>(pattern), reinterpret_cast<byte const*>(text), flags);
    // Catches the two internal values, -3 and -4; -1 and -2 are passed to the caller as they are.
    return result < glob_abort_to_double_star ? glob_no_match : result;
}

}  // namespace zgit
