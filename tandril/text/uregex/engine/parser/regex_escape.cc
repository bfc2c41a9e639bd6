/*
 * Reads the escapes that patterns and bracket classes share, from the letter after the backslash,
 * into either one code point or a set of characters. read_escape picks the case and hands the hex,
 * control and category forms to their own readers, which all advance the one read position. A
 * false return means that fail has already recorded an error and its place.
 */
#include "tandril/text/uregex/engine/parser/regex_parser.h"

#include "tandril/text/uregex/engine/classes/named_classes.h"

namespace {

bool is_hex(uint32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Needs a digit that is_hex accepts. Setting bit 0x20 folds 'A' onto 'a', so both give 10.
uint32_t hex_value(uint32_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

bool regex_parser::fail(std::string text, size_t at) {
    if (!failed_) {
        failed_ = true;
        error_ = std::move(text);
        error_pos_ = at;
    }
    return false;
}

// Picks the byte count by the size of the code point and checks no range: U+00E9 becomes C3 A9.
std::string utf8_of(std::vector<uint32_t> const& code_points) {
    std::string out;
    for (uint32_t cp : code_points) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool regex_parser::read_hex_escape(size_t start, uint32_t* out) {
    uint32_t value = 0;
    if (peek() == '{') {
        take();
        int digits = 0;
        // Eight digits fill the 32 bits exactly, so no shift drops a set bit. At the end of the
        // text peek gives end_of_pattern, which is no hex digit and ends the loop.
        while (digits < 8 && is_hex(peek())) {
            value = value << 4 | hex_value(take());
            ++digits;
        }
        if (peek() != '}') return fail(digits == 0 ? "Expected hex digit" : "Expected }", pos());
        if (digits == 0) return fail("Expected hex digit", pos());
        take();
        // Above U+10FFFF no range end could be formed from it.
        if (value > 0x10FFFF) return fail("Invalid escape", start);
        *out = value;
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (at_end()) return fail_at_end("Unexpected EOF");
        if (!is_hex(peek())) return fail("Invalid hex digit", pos());
        value = value << 4 | hex_value(take());
    }
    *out = value;
    return true;
}

bool regex_parser::read_control(size_t start, uint32_t* out) {
    if (at_end()) return fail_at_end("Unexpected EOF");
    uint32_t letter = take();
    if (letter >= 'a' && letter <= 'z') letter -= 32;
    // Flipping bit 0x40 maps '@' to '_' onto 0 to 31: 'a' is first raised to 'A' (0x41) and gives
    // 1. '?' gives 0x7F and is refused below.
    uint32_t const code = letter ^ 0x40;
    if (code >= 32) return fail("Invalid escape", start);
    *out = code;
    return true;
}

bool regex_parser::read_category(size_t start, bool negated, bool case_insensitive, CharClass* out) {
    if (peek() != '{') return fail("Expected {", pos());
    take();
    // Searches ahead without moving the read position, so the errors below point at the start of
    // the name. The longest name accepted has 30 code points.
    size_t close = pos();
    while (close < size() && close - pos() < 30 && at(close) != '}') ++close;
    if (close >= size() || at(close) != '}') return fail("Expected }", pos());
    if (close == pos()) return fail("Expected category name", pos());
    std::vector<uint32_t> name(text_.begin() + static_cast<long>(pos()), text_.begin() + static_cast<long>(close));
    set_pos(close + 1);
    // \P complements, and so does "^"; \P{^...} does not.
    if (negated) {
        if (name.front() == '^') {
            name.erase(name.begin());
        } else {
            name.insert(name.begin(), '^');
        }
    }
    std::string error;
    if (!add_named_category(*out, utf8_of(name), case_insensitive, &error)) return fail(error, start);
    return true;
}

bool regex_parser::read_escape(size_t start, bool in_class, bool case_insensitive, regex_escape* out) {
    if (at_end()) return fail_at_end("Unexpected EOF");
    uint32_t const letter = take();
    // The cases write through this alias into the result. is_set is raised below but not cleared,
    // so the caller has to pass a fresh regex_escape.
    uint32_t& cp = out->code_point;
    switch (letter) {
        case 't': cp = 0x09; return true;
        case 'n': cp = 0x0A; return true;
        case 'v': cp = 0x0B; return true;
        case 'f': cp = 0x0C; return true;
        case 'r': cp = 0x0D; return true;
        case 'e': cp = 0x1B; return true;
        case 'b':
            // Only reached inside a class, where it is the backspace.
            cp = in_class ? 0x08 : 'b';
            return true;
        // Exactly two octal digits must follow: \012 gives 1, then 1 << 3 | 2, which is 10
        // (U+000A).
        case '0':
            cp = 0;
            for (int i = 0; i < 2; ++i) {
                if (at_end()) return fail_at_end("Unexpected EOF");
                if (peek() < '0' || peek() > '7') return fail("Invalid octal digit", pos());
                cp = cp << 3 | (take() - '0');
            }
            return true;
        case 'x': return read_hex_escape(start, &cp);
        case 'c': return read_control(start, &cp);
        case 'C':
        case 'M':
            if (peek() != '-') return fail("Invalid escape", start);
            take();
            if (!read_control(start, &cp)) return false;
            if (letter == 'M') cp += 0x80;
            return true;
        case 'w':
        case 'W':
        case 's':
        case 'S':
        case 'd':
        case 'D':
        case 'h':
        case 'H':
            out->is_set = true;
            out->set = class_escape(static_cast<char>(letter));
            return true;
        case 'p':
        case 'P':
            out->is_set = true;
            return read_category(start, letter == 'P', case_insensitive, &out->set);
        default: cp = letter; return true;
    }
}
