#include "tandril/text/lexer/yaml_tab_guard.h"

#include <string_view>
#include <vector>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Like the parser, a NUL byte counts as an indicator and as the end of a
// line, and a byte of a non-ASCII character may be one of YAML 1.1's line
// breaks.
bool ends_indicator(substring text, char const* p) {
    return p == text.end || is_blank(*p) || *p == '\n' || *p == '\r' || *p == '\0' ||
           static_cast<unsigned char>(*p) >= 0x80;
}

// NEL, LS and PS end a line only under YAML 1.1: lines are then uncertain.
// The length of the one at p, else 0.
long unicode_break_at(substring text, char const* p) {
    auto byte = [&](long i) { return p + i < text.end ? static_cast<unsigned char>(p[i]) : 0u; };
    if (byte(0) == 0xC2 && byte(1) == 0x85) return 2;
    if (byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9)) return 3;
    return 0;
}

bool has_uncertain_breaks(substring text) {
    for (char const* p = text.begin; p != text.end; ++p) {
        if (*p == '\0' || unicode_break_at(text, p)) return true;
    }
    return false;
}

// A "?" that may have opened an explicit key, and whether the parser is
// sure to have closed that key, were it real, at a line whose first token
// is a simple key or a ":" at or left of its column. The reason: right
// after the "?" the parser's indentation is its column, and while no line
// begins at or left of it, nothing there can belong to a scalar or a flow
// collection the parser reads without an error.
struct open_key {
    long column;
    bool closable;
};

// A line's first token that the parser saves as a possible simple key, or
// a ":" that ends the explicit key: both close a key at or right of them.
bool closes_a_key(substring text, char const* p, long column) {
    char const c = *p;
    if (c == ':' || c == '?') return true;  // a new "?" replaces the key
    if (c == '-') return !ends_indicator(text, p + 1) && !(column == 0 && substring(p, text.end).begins_with("---"));
    if (c == '.') return !(column == 0 && substring(p, text.end).begins_with("..."));
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_/\\()$^+~=<;'\"[{&*").find(c) != std::string_view::npos;
}

// A ":" followed by blanks holding a tab and then a block indicator: the
// tab, else null.
char const* tab_before_block_indicator(substring text, char const* colon) {
    char const* tab = nullptr;
    char const* next = colon + 1;
    while (next != text.end && is_blank(*next)) {
        if (*next == '\t' && !tab) tab = next;
        ++next;
    }
    if (!tab || next == text.end) return nullptr;
    bool const block_indicator = *next == '?' || *next == ':' || *next == '|' || *next == '>' || *next == '\0' ||
                                 (*next == '-' && ends_indicator(text, next + 1));
    return block_indicator ? tab : nullptr;
}

}  // namespace

char const* find_tab_the_parser_cannot_refuse(substring text) {
    bool const lines_certain = !has_uncertain_breaks(text);
    std::vector<open_key> open;
    long column = 0;
    // Since the last line break: only blanks so far (then the next token
    // is the line's first). Since the last certain line break: only blanks
    // and "-", "?", ":" indicators (after which the parser holds no simple
    // key).
    bool line_start = true;
    bool certain_after_indicators = true;
    for (char const* p = text.begin; p != text.end; ++p) {
        char const c = *p;
        long const unicode_break = unicode_break_at(text, p);
        if (c == '\n' || c == '\r' || c == '\0' || unicode_break) {
            bool const certain = c == '\n' || c == '\r';
            if (c == '\r' && p + 1 != text.end && p[1] == '\n') ++p;
            if (unicode_break) p += unicode_break - 1;
            column = 0;
            line_start = true;
            // Under YAML 1.2 an uncertain break is a character of the line.
            certain_after_indicators = certain;
            continue;
        }
        if (is_blank(c)) {
            ++column;
            continue;
        }
        if (line_start && lines_certain && c != '#') {
            // The line's first token: keys it surely closes go, and those
            // it would have to close but may not are never closed.
            bool const closes = closes_a_key(text, p, column);
            std::vector<open_key> still_open;
            for (open_key key : open) {
                if (column <= key.column && closes && key.closable) continue;
                if (column <= key.column) key.closable = false;
                still_open.push_back(key);
            }
            open.swap(still_open);
        }
        line_start = false;
        bool const indicator = (c == '-' || c == '?' || c == ':') && ends_indicator(text, p + 1);
        // A "?" anywhere may open a key: one after a scalar on its line too.
        if (c == '?' && indicator) open.push_back(open_key{column, true});
        if (c == ':' && !open.empty() && !certain_after_indicators) {
            if (char const* tab = tab_before_block_indicator(text, p)) return tab;
        }
        if (!indicator) certain_after_indicators = false;
        // Columns count characters, not the bytes after a first one.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
    return nullptr;
}
