#include "tandril/text/lexer/rewrite_byte_escapes.h"

#include <cstdio>
#include <vector>

#include "core/utf_conversions.h"

namespace {

// Larger numbers are never back references.
constexpr long max_back_reference = 1000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One escape that the UTF-8 mode reads as a byte: its value and its text.
struct byte_escape {
    unsigned value = 0;
    char const* begin = nullptr;
    char const* end = nullptr;
};

// Walks the pattern as the Ruby syntax tokenises it, as far as the rewrite
// needs: brackets, group openings (for the back-reference rule), comments and
// the extended mode in which "#" starts one.
class rewriter {
public:
    explicit rewriter(substring pattern) : at(pattern.begin), end(pattern.end) {
        out.reserve(pattern.length());
    }

    std::string run() {
        while (at < end) {
            if (bracket_depth > 0) step_in_brackets();
            else step_outside_brackets();
        }
        return std::move(out);
    }

private:
    void step_outside_brackets() {
        switch (*at) {
        case '\\': return escape();
        case '[': return open_bracket();
        case '(': return open_group();
        case ')': return close_group();
        case '#':
            if (extended) return copy_through_line_end();
            break;
        }
        copy(1);
    }

    void step_in_brackets() {
        switch (*at) {
        case '\\': return escape();
        case '[': return open_bracket();
        case ']': --bracket_depth; break;
        }
        copy(1);
    }

    // A "]" first in a class, after any "^", is a member.
    void open_bracket() {
        copy(1);
        ++bracket_depth;
        if (at < end && *at == '^') copy(1);
        if (at < end && *at == ']') copy(1);
    }

    void open_group() {
        copy(1);
        scopes.push_back(extended);
        if (at == end || *at != '?') {
            ++groups_opened;
            return;
        }
        char const next = at + 1 < end ? at[1] : '\0';
        if (next == '#') {
            copy_through_closing_parenthesis();
            return close_scope();
        }
        if (next == '(') {  // a condition: its "(1)" or "(<name>)" is no group
            copy(2);
            return copy_through_closing_parenthesis();
        }
        if ((next == '<' && at + 2 < end && at[2] != '=' && at[2] != '!') || next == '\'') {
            ++groups_opened;
            copy(2);
            return copy_name(next == '<' ? '>' : '\'');
        }
        read_options();
    }

    // "(?imx-imx)" sets options for the rest of the enclosing group,
    // "(?imx-imx:" for its own; only x matters here.
    void read_options() {
        char const* p = at + 1;
        bool on = true;
        bool x = extended;
        for (; p < end && (is_letter(*p) || *p == '-'); ++p) {
            if (*p == '-') on = false;
            else if (*p == 'x') x = on;
        }
        if (p == end || (*p != ')' && *p != ':')) return;
        if (*p == ')') scopes.pop_back();  // no group of its own
        extended = x;
        copy(p + 1 - at);
    }

    void close_group() {
        copy(1);
        close_scope();
    }

    void close_scope() {
        if (scopes.empty()) return;
        extended = scopes.back();
        scopes.pop_back();
    }

    // Up to and with the first unescaped ")".
    void copy_through_closing_parenthesis() {
        char const* p = at;
        while (p < end && *p != ')') p += (*p == '\\' && p + 1 < end) ? 2 : 1;
        copy(p < end ? p + 1 - at : p - at);
    }

    // A group name, read raw up to its closing character: no escapes there.
    void copy_name(char closing) {
        char const* p = at;
        while (p < end && *p != closing) ++p;
        copy(p < end ? p + 1 - at : p - at);
    }

    void copy_through_line_end() {
        char const* p = at;
        while (p < end && *p != '\n') ++p;
        copy(p < end ? p + 1 - at : p - at);
    }

    void escape() {
        if (at + 1 == end) return copy(1);
        byte_escape first;
        if (read_byte_escape(at, &first)) return rewrite_run(first);
        char const kind = at[1];
        if ((kind == 'k' || kind == 'g') && at + 2 < end && (at[2] == '<' || at[2] == '\'')) {
            copy(3);
            return copy_name(at[-1] == '<' ? '>' : '\'');
        }
        if (kind == 'c' || ((kind == 'C' || kind == 'M') && at + 2 < end && at[2] == '-')) {
            copy(kind == 'c' ? 2 : 3);
            return copy_control_operand();
        }
        copy(1);
        if (is_digit(*at)) {  // a back reference, or a digit standing for itself, and its digits
            char const* p = at;
            while (p < end && is_digit(*p)) ++p;
            return copy(p - at);
        }
        copy_character();
    }

    // The character a control or meta escape applies to, which may itself
    // be one; the library reads its escapes raw, so "\c\x41" is control-x
    // followed by "41".
    void copy_control_operand() {
        while (at < end && *at == '\\' && at + 1 < end) {
            char const kind = at[1];
            if (kind == 'c') {
                copy(2);
            } else if ((kind == 'C' || kind == 'M') && at + 2 < end && at[2] == '-') {
                copy(3);
            } else {
                copy(1);
                break;
            }
        }
        copy_character();
    }

    bool read_byte_escape(char const* from, byte_escape* escape) const {
        if (*from != '\\') return false;
        char const* p = from + 1;
        if (p == end) return false;
        char const kind = *p;
        if (kind == 'x') {
            ++p;
            // "\x" at the end is the letter; "\x{" is the code-point form.
            if (p == end || *p == '{') return false;
            unsigned value = 0;
            char const* digits = p;
            while (p < end && p - digits < 2 && hex_value(*p) >= 0) value = value * 16 + hex_value(*p++);
            *escape = {value, from, p};
            return true;
        }
        if (!is_digit(kind)) return false;
        if (bracket_depth == 0 && kind != '0') {
            long number = 0;
            for (char const* q = p; q < end && is_digit(*q); ++q)
                if (number <= max_back_reference) number = number * 10 + (*q - '0');
            if (number <= max_back_reference && (number <= 9 || number <= groups_opened)) return false;
        }
        if (!is_octal(kind)) return false;
        unsigned value = 0;
        char const* digits = p;
        while (p < end && p - digits < 3 && is_octal(*p)) value = value * 8 + (*p++ - '0');
        *escape = {value & 0xFF, from, p};
        return true;
    }

    // A run of adjacent byte escapes, as the UTF-8 mode joins them into
    // characters.
    void rewrite_run(byte_escape const& first) {
        std::vector<byte_escape> run{first};
        byte_escape next;
        while (run.back().end < end && read_byte_escape(run.back().end, &next)) run.push_back(next);
        for (size_t i = 0; i < run.size();) {
            char32_t code_point = 0;
            size_t const length = decode_character(run, i, &code_point);
            if (length == 0) {
                out.append(run[i].begin, run[i].end);
                ++i;
            } else {
                append_code_point(code_point);
                i += length;
            }
        }
        at = run.back().end;
    }

    // How many escapes from `i` on make one well-formed character, and which;
    // 0 when they make none.
    static size_t decode_character(std::vector<byte_escape> const& run, size_t i, char32_t* code_point) {
        unsigned state = utf8_accept;
        for (size_t k = i; k < run.size() && k < i + 4; ++k) {
            decode_utf8(&state, code_point, static_cast<unsigned char>(run[k].value));
            if (state == utf8_accept) return k + 1 - i;
            if (state == utf8_reject) return 0;
        }
        return 0;
    }

    void append_code_point(char32_t code_point) {
        char text[16];
        int const length = std::snprintf(text, sizeof text, "\\x{%X}", static_cast<unsigned>(code_point));
        out.append(text, static_cast<size_t>(length));
    }

    void copy_character() {
        if (at == end) return;
        char const* p = at + 1;
        while (p < end && is_continuation(*p)) ++p;
        copy(p - at);
    }

    void copy(long length) {
        out.append(at, static_cast<size_t>(length));
        at += length;
    }

    char const* at;
    char const* end;
    std::string out;
    int bracket_depth = 0;
    long groups_opened = 0;
    bool extended = false;
    // The extended flag to restore when each open group closes.
    std::vector<bool> scopes;
};

}  // namespace

std::string rewrite_byte_escapes(substring pattern) { return rewriter(pattern).run(); }
