/*
 * Copies a pattern from left to right and puts one flat range list in place of each bracket class
 * that nests or intersects, where its set can be computed. The main loop steps over escapes and
 * comments whole and starts a class_reader at each remaining "[". The reader splits the class at
 * "&&", gathers members operand by operand and starts a deeper reader for each nested class;
 * flat_text then writes the resulting class_value. An empty optional at any depth passes up to the
 * top, so a class is either rewritten whole or copied unchanged, with written_class_end finding
 * where it stops.
 */
#include "tandril/text/lexer/flatten_bracket_classes.h"

#include <optional>
#include <string_view>

#include "tandril/text/lexer/regex_group_opening.h"
#include "tandril/text/uregex/engine/classes/char_class.h"

namespace {

bool is_hex_digit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A class as far as the set can be computed: its members, and the class
// escapes and POSIX brackets kept as written (only a top-level class
// without && may have those).
struct class_value {
    CharClass set;
    std::u32string kept;
    bool nests = false;
};

// Classes nested deeper stay as written, and the reading stays shallow.
constexpr int max_nesting = 32;

// Recursive reader for one class. It holds a reference to the pattern, so the pattern must outlive
// it, and `at` moves forward as it reads. After a failure `at` is left wherever reading stopped,
// so end() counts only when read_class gave a value.
class class_reader {
public:
    class_reader(std::u32string const& pattern, size_t at, int depth = 0) : text(pattern), at(at), depth(depth) {}

    // The class starting at `at` ("["); nothing when it cannot be computed.
    std::optional<class_value> read_class(bool top) {
        ++at;
        bool const negated = at < text.size() && text[at] == '^';
        if (negated) ++at;
        // A "]" first in a class is a member, as the library reads it.
        bool const leading_bracket = at < text.size() && text[at] == ']';
        std::optional<class_value> operand = read_operand(top, leading_bracket);
        if (!operand) return std::nullopt;
        class_value value = std::move(*operand);
        // Operands are folded from left to right: [a-z&&b-y&&c] keeps b to y, then c alone. The
        // kept text has no computed set to intersect with, so a class escape on either side of
        // "&&" gives the class up.
        while (at + 1 < text.size() && text[at] == '&' && text[at + 1] == '&') {
            at += 2;
            if (!value.kept.empty()) return std::nullopt;
            std::optional<class_value> next = read_operand(false);
            if (!next || !next->kept.empty()) return std::nullopt;
            value.set = class_intersection(value.set, next->set);
            value.nests = true;
        }
        // The operand loop also stops at the end of the text, so an unclosed class is refused
        // here.
        if (at >= text.size() || text[at] != ']') return std::nullopt;
        ++at;
        if (negated) {
            // A kept escape cannot be complemented here; the top level keeps
            // its "^" instead.
            if (!top) value.set.complement();
            else negated_top = true;
        }
        return value;
    }

    size_t end() const { return at; }
    bool negated_top = false;

private:
    std::u32string const& text;
    size_t at;
    int depth;

    // Members up to "&&" or the closing "]".
    std::optional<class_value> read_operand(bool top, bool leading_bracket = false) {
        // An empty operand is the empty set, as the library reads it.
        class_value value;
        // Holds for the first character only: in "[]a]" the first "]" goes in as a member and the
        // second closes the class.
        bool bracket_is_member = leading_bracket;
        while (at < text.size() && (bracket_is_member || text[at] != ']') &&
               !(text[at] == '&' && at + 1 < text.size() && text[at + 1] == '&')) {
            bracket_is_member = false;
            if (text[at] == '[' && posix_bracket_close(text, at) != std::u32string::npos) {
                size_t const close = posix_bracket_close(text, at);
                // Another name makes the "[" a member, or is refused: the
                // library reads the class itself.
                if (!top || !names_posix_class(text, at, close)) return std::nullopt;
                value.kept.append(text, at, close + 2 - at);
                at = close + 2;
                continue;
            }
            if (text[at] == '[') {
                // The outermost class has depth 0, so the deepest one read has depth 31.
                if (depth + 1 >= max_nesting) return std::nullopt;
                class_reader inner(text, at, depth + 1);
                std::optional<class_value> nested = inner.read_class(false);
                if (!nested || !nested->kept.empty()) return std::nullopt;
                // The inner reader has its own position; without this step its text would be read
                // again as members of the outer class.
                at = inner.end();
                value.set = class_union(value.set, nested->set);
                value.nests = true;
                continue;
            }
            std::optional<char32_t> first = read_member(top, &value.kept);
            if (!first) {
                // An empty result has two meanings: kept_last says the escape went into `kept` and
                // reading goes on, otherwise the class cannot be computed.
                if (kept_last) continue;
                return std::nullopt;
            }
            char32_t last = *first;
            // A "-" right before the closing "]" is no range: in "[a-]" it is left for the next
            // turn of the loop, which adds it as a member.
            if (at + 1 < text.size() && text[at] == '-' && text[at + 1] != ']') {
                // The library reads "-&&" its own way: left as written.
                if (text[at + 1] == '&' && at + 2 < text.size() && text[at + 2] == '&') return std::nullopt;
                ++at;
                // With no place to keep text, a class escape as the upper end, as in "a-\\w",
                // fails instead of being kept; so does a range that runs backwards.
                std::optional<char32_t> high = read_member(false, nullptr);
                if (!high || *high < *first) return std::nullopt;
                last = *high;
            }
            // Ranges are half open: "a-c" is added as 97 up to but not including 100.
            value.set.add_range(*first, last + 1);
        }
        return value;
    }

    bool kept_last = false;

    // One member character; a class escape is appended to `kept` instead
    // (kept_last set) when that is allowed.
    std::optional<char32_t> read_member(bool top, std::u32string* kept) {
        kept_last = false;
        char32_t const c = text[at];
        // Reached only for the upper end of a range, as in "a-[", since read_operand takes a "["
        // in member position itself.
        if (c == '[') return std::nullopt;
        if (c != '\\') {
            ++at;
            return c;
        }
        if (at + 1 >= text.size()) return std::nullopt;
        char32_t const e = text[at + 1];
        switch (e) {
        case 't': at += 2; return U'\t';
        case 'n': at += 2; return U'\n';
        case 'r': at += 2; return U'\r';
        case 'f': at += 2; return U'\f';
        case 'v': at += 2; return U'\v';
        case 'a': at += 2; return U'\a';
        case 'e': at += 2; return U'\x1B';
        case 'b': at += 2; return U'\b';
        case 'x': {
            if (at + 2 >= text.size() || text[at + 2] != '{') return std::nullopt;
            size_t i = at + 3;
            uint32_t value = 0;
            // Reading stops once the value reaches code_point_end, so a long row of digits does
            // not go on growing it; the test below then refuses it, as it does "\\x{}".
            while (i < text.size() && is_hex_digit(text[i]) && value < code_point_end) {
                char32_t const d = text[i++];
                // Setting bit 0x20 makes a capital small, so one subtraction serves both cases:
                // "1F" gives 1, then 1 * 16 + 15 = 31.
                value = value * 16 + static_cast<uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            }
            if (i == at + 3 || i >= text.size() || text[i] != '}' || value >= code_point_end) return std::nullopt;
            at = i + 1;
            return static_cast<char32_t>(value);
        }
        case 'w': case 'W': case 'd': case 'D': case 's': case 'S': case 'h': case 'H': case 'p': case 'P': {
            if (!top || !kept) return std::nullopt;
            size_t end = at + 2;
            if (e == 'p' || e == 'P') {
                if (end >= text.size() || text[end] != '{') return std::nullopt;
                size_t const close = text.find(U'}', end);
                if (close == std::u32string::npos) return std::nullopt;
                end = close + 1;
            }
            kept->append(text, at, end - at);
            at = end;
            kept_last = true;
            return std::nullopt;
        }
        default:
            // Escaped punctuation, 8, 9 and the letters without a meaning
            // in a class (\K, \y, ...) stand for themselves; octal digits
            // and the letters that start a longer escape (\u, \o{, \c,
            // \C-, \M-) are left to the library.
            if (e >= 0x80 || (e >= '0' && e <= '7')) return std::nullopt;
            if (std::u32string_view(U"uocCM").find(e) != std::u32string_view::npos) return std::nullopt;
            at += 2;
            return e;
        }
    }
};


// Writes hexadecimal without leading zeros: the shift drops from 20 while nothing is left above
// it, so 0x41 starts at shift 4 and gives \x{41}. It stops at 0, so code point 0 still gets its
// one digit.
void append_code_point(std::u32string& out, uint32_t cp) {
    static char const digits[] = "0123456789ABCDEF";
    out += U"\\x{";
    int shift = 20;
    while (shift > 0 && (cp >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out += static_cast<char32_t>(digits[(cp >> shift) & 15]);
    out += U'}';
}

// Takes a half-open range and writes it inclusive: 97 to 100 becomes \x{61}-\x{63}, 97 to 98 just
// \x{61}, and an empty range nothing.
void append_range(std::u32string& out, uint32_t lo, uint32_t hi) {
    if (lo >= hi) return;
    append_code_point(out, lo);
    if (hi - lo == 1) return;
    out += U'-';
    append_code_point(out, hi - 1);
}

// Walks ASCII one by one and takes the rest as ranges from expand. `run` is the start of the
// current stretch of members and is written when the first non-member follows.
std::u32string flat_text(class_value const& value, bool negated) {
    std::u32string out = negated ? U"[^" : U"[";
    out += value.kept;
    uint32_t run = 0;
    bool in_run = false;
    for (uint32_t cp = 0; cp < 128; ++cp) {
        bool const member = value.set.contains(cp);
        if (member && !in_run) run = cp;
        if (!member && in_run) append_range(out, run, cp);
        in_run = member;
    }
    std::vector<code_point_range> const upper = expand(value.set);
    // A stretch still open after 127 is joined to an upper range starting at 128, so that 120-127
    // and 128-200 come out as one range; the loop below then skips that first range.
    if (in_run) {
        if (!upper.empty() && upper.front().first == 128) {
            append_range(out, run, upper.front().second);
        } else {
            append_range(out, run, 128);
        }
    }
    for (size_t i = 0; i < upper.size(); ++i)
        if (!(in_run && i == 0 && upper[i].first == 128)) append_range(out, upper[i].first, upper[i].second);
    // Only the opening was written. Closing it now would make the "]" a leading member, so the
    // full range is written with the negation turned round.
    if (out.size() == (negated ? 2u : 1u)) {
        // No member at all: the class that matches nothing, or everything.
        out = negated ? U"[" : U"[^";
        append_range(out, 0, code_point_end);
    }
    return out + U']';
}

}  // namespace

size_t posix_bracket_close(std::u32string const& pattern, size_t at) {
    if (at + 1 >= pattern.size() || pattern[at] != '[' || pattern[at + 1] != ':') return std::u32string::npos;
    for (size_t i = at + 2; i < pattern.size(); ++i) {
        // An escaped character is skipped, so "\\]" does not end the search.
        if (pattern[i] == '\\') {
            ++i;
        } else if (pattern[i] == ':' && i + 1 < pattern.size() && pattern[i + 1] == ']') {
            return i;
        } else if (pattern[i] == ']') {
            return std::u32string::npos;
        }
    }
    return std::u32string::npos;
}

// The size never reaches past the end of the pattern, so callers can add it to their position.
// "\\C-\\M-a" counts 3 for "\\C-" and 3 + 1 for the rest, 7 in all.
size_t escape_size(std::u32string const& pattern, size_t at) {
    if (at + 1 >= pattern.size()) return pattern.size() - at;
    char32_t const e = pattern[at + 1];
    size_t head = 2;
    if ((e == 'C' || e == 'M') && at + 2 < pattern.size() && pattern[at + 2] == '-') {
        head = 3;
    } else if (e != 'c') {
        return 2;
    }
    size_t const taken = at + head;
    if (taken >= pattern.size()) return head;
    return head + (pattern[taken] == '\\' ? escape_size(pattern, taken) : 1);
}

bool names_posix_class(std::u32string const& pattern, size_t at, size_t close) {
    size_t name = at + 2;
    if (name < close && pattern[name] == '^') ++name;
    std::u32string_view const written(pattern.data() + name, close - name);
    for (std::u32string_view known : {U"alnum", U"alpha", U"ascii", U"blank", U"cntrl", U"digit", U"graph", U"lower",
                                      U"print", U"punct", U"space", U"upper", U"word", U"xdigit"})
        if (written == known) return true;
    return false;
}

// Expects a "[" at `at`. In "[a[]b]c]" the depth goes to 2 at the inner "[", whose first "]" is a
// member, back to 1 after "b" and to 0 at the last "]", giving 8.
size_t written_class_end(std::u32string const& pattern, size_t at) {
    int depth = 0;
    size_t i = at;
    while (i < pattern.size()) {
        char32_t const c = pattern[i];
        // The outermost "[" always opens a class, so "[:" there is not tried as a POSIX bracket.
        if (c == '[' && depth > 0) {
            if (size_t const close = posix_bracket_close(pattern, i); close != std::u32string::npos) {
                // Another name makes the "[" a member.
                i = names_posix_class(pattern, i, close) ? close + 2 : i + 1;
                continue;
            }
        }
        if (c == '[') {
            ++depth;
            ++i;
            if (i < pattern.size() && pattern[i] == '^') ++i;
            if (i < pattern.size() && pattern[i] == ']') ++i;
            continue;
        }
        if (c == '\\') {
            i += escape_size(pattern, i);
            continue;
        }
        ++i;
        if (c == ']' && --depth == 0) return i;
    }
    return pattern.size();
}

std::u32string flatten_bracket_classes(std::u32string const& pattern) {
    // In extended mode "#" starts a comment, where a "[" would be no class; this loop does not
    // follow such comments.
    if (pattern.find(U'[') == std::u32string::npos || pattern_names_option(pattern, 'x')) return pattern;
    std::u32string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        char32_t const c = pattern[i];
        // Copied whole, so that the "[" of "\\[" is not taken for a class. A lone backslash at the
        // end falls through and is copied as a plain character.
        if (c == '\\' && i + 1 < pattern.size()) {
            size_t const size = escape_size(pattern, i);
            out.append(pattern, i, size);
            i += size;
            continue;
        }
        if (c == '(' && pattern.compare(i, 3, U"(?#") == 0) {
            size_t const close = comment_close(pattern, i + 3);
            size_t const end = close == std::u32string::npos ? pattern.size() : close + 1;
            out.append(pattern, i, end - i);
            i = end;
            continue;
        }
        if (c != '[') {
            out += c;
            ++i;
            continue;
        }
        class_reader reader(pattern, i);
        std::optional<class_value> value = reader.read_class(true);
        // A class that was read but neither nests nor intersects is not rewritten, so its text
        // stays exactly as it was.
        if (value && value->nests) {
            out += flat_text(*value, reader.negated_top);
            i = reader.end();
            continue;
        }
        // Written as it is, up to its end as the library reads it.
        size_t const end = value ? reader.end() : written_class_end(pattern, i);
        out.append(pattern, i, end - i);
        i = end;
    }
    return out;
}
