/*
 * Rewrites a pattern in one left-to-right pass: write() settles whether extended mode applies,
 * then calls piece() until the text is used up. Each step appends what it keeps to out and returns
 * the index where the next piece starts, so text is dropped by returning a later index without
 * appending. Escapes and classes are taken whole, so a space or "#" inside them is not dropped as
 * extended-mode filler.
 */
#include "tandril/text/lexer/start_reading_form.h"

#include <string_view>

#include "tandril/text/lexer/regex_group_opening.h"

namespace {

// The library's extended mode passes over these, not over a vertical tab.
bool is_extended_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The ranges that hold a POSIX bracket's ASCII members, then every character
// above ASCII, which the Unicode forms take some of; empty for a name not
// read here.
std::u32string_view posix_ranges(std::u32string_view name) {
    struct bracket {
        std::u32string_view name, ranges;
    };
    static bracket const brackets[] = {
        {U"alpha", U"A-Za-z\\x{80}-\\x{10FFFF}"},
        {U"alnum", U"0-9A-Za-z\\x{80}-\\x{10FFFF}"},
        {U"upper", U"A-Z\\x{80}-\\x{10FFFF}"},
        {U"lower", U"a-z\\x{80}-\\x{10FFFF}"},
        {U"digit", U"0-9\\x{80}-\\x{10FFFF}"},
        {U"xdigit", U"0-9A-Fa-f\\x{80}-\\x{10FFFF}"},
        {U"word", U"0-9A-Z_a-z\\x{80}-\\x{10FFFF}"},
        {U"space", U"\\x{9}-\\x{D}\\x{20}\\x{80}-\\x{10FFFF}"},
        {U"blank", U"\\x{9}\\x{20}\\x{80}-\\x{10FFFF}"},
        {U"cntrl", U"\\x{0}-\\x{1F}\\x{7F}-\\x{10FFFF}"},
        {U"punct", U"\\x{21}-\\x{2F}\\x{3A}-\\x{40}\\x{5B}-\\x{60}\\x{7B}-\\x{7E}\\x{80}-\\x{10FFFF}"},
        {U"graph", U"\\x{21}-\\x{7E}\\x{80}-\\x{10FFFF}"},
        {U"print", U"\\x{20}-\\x{7E}\\x{80}-\\x{10FFFF}"},
    };
    for (bracket const& b : brackets)
        if (b.name == name) return b.ranges;
    // Names must match exactly, so a negated name such as "^alpha" ends here too.
    return {};
}

class form_writer {
public:
    explicit form_writer(std::u32string const& pattern) : text(pattern) {}

    std::u32string write() {
        std::u32string_view const prefix = U"(?x)";
        // Without the prefix, or when x is named again later, nothing is stripped: copying starts
        // at 0 and the switch itself is kept.
        extended = text.compare(0, prefix.size(), prefix) == 0 &&
                   !pattern_names_option(text.substr(prefix.size()), 'x');
        size_t i = extended ? prefix.size() : 0;
        while (i < text.size()) i = piece(i);
        return out;
    }

private:
    std::u32string const& text;
    bool extended = false;
    std::u32string out;

    // Writes what stands at i; returns where the next piece starts.
    size_t piece(size_t i) {
        char32_t const c = text[i];
        // The escaped character goes along, so "\[" opens no class and "\#" no comment. For a lone
        // final backslash append() stops at the end of the text, and the index returned past it
        // still ends the loop in write().
        if (c == '\\') return copy(i, 2);
        if (c == '[') return bracket_class(i);
        if (text.compare(i, 3, U"(?#") == 0) {
            size_t const close = comment_close(text, i + 3);
            return copy(i, close == std::u32string::npos ? text.size() - i : close + 1 - i);
        }
        if (extended && c == '#') {
            size_t const line_end = text.find('\n', i);
            return line_end == std::u32string::npos ? text.size() : line_end + 1;
        }
        if (extended && is_extended_space(c)) return i + 1;
        return copy(i, 1);
    }

    size_t copy(size_t i, size_t n) {
        out.append(text, i, n);
        return i + n;
    }

    // A class through its "]".
    size_t bracket_class(size_t i) {
        size_t const open = i;
        size_t const written = out.size();
        out += text[i++];
        bool const negated = i < text.size() && text[i] == '^';
        if (negated) out += text[i++];
        // A "]" first in the class is a member.
        if (i < text.size() && text[i] == ']') out += text[i++];
        while (i < text.size() && text[i] != ']') {
            char32_t const c = text[i];
            if (c == '\\') {
                i = copy(i, 2);
            } else if (c == '[') {
                // In "[[:digit:]_]" i is 1 and close is 8, so the name is the 5 characters from 3
                // and reading resumes at 10, on the "_". A negated class is refused because there
                // the added characters would shrink the set instead of widening it.
                size_t const close = text.find(U":]", i);
                std::u32string_view const ranges =
                    !negated && i + 1 < text.size() && text[i + 1] == ':' && close != std::u32string::npos
                        ? posix_ranges(std::u32string_view(text).substr(i + 2, close - i - 2))
                        : std::u32string_view{};
                if (ranges.empty()) return rest_as_written(open, written);
                out += ranges;
                i = close + 2;
            } else {
                i = copy(i, 1);
            }
        }
        // An unclosed class runs out of text here; no "]" is added for it.
        return i < text.size() ? copy(i, 1) : i;
    }

    // A class not read here: the rest as written, which the reader
    // refuses.
    size_t rest_as_written(size_t open, size_t written) {
        // Drops ranges already written for this class, so "[[:digit:][:foo:]]" comes out unchanged
        // rather than half rewritten.
        out.resize(written);
        out.append(text, open);
        return text.size();
    }
};

}  // namespace

std::u32string start_reading_form(std::u32string const& pattern) { return form_writer(pattern).write(); }
