/*
 * Appends values to a string buffer as JSON text, in a compact form and in an indented one. Both
 * forms recurse through arrays and objects and hand everything else to one scalar writer, so
 * numbers, strings and literals look the same in either. Output is written in two steps: make_room
 * reserves space and returns the write position, then finish turns the end pointer into the new
 * length. A pointer from make_room must not be used after another reservation.
 */
#include "core/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/string_buffer.h"
#include "core/value.h"

namespace {

// For each byte, the letter of its escape ('u' for \u00XX) or 0 when the
// byte is copied, and how many bytes its escape adds.
struct escape_table {
    char letter[256] = {};
    unsigned char extra[256] = {};
    constexpr escape_table() {
        // Control bytes all start with the long form; the lines below replace the five that have a
        // short one, so this loop must run first.
        for (int c = 0; c < 0x20; ++c) letter[c] = 'u';
        letter[static_cast<unsigned char>('\b')] = 'b';
        letter[static_cast<unsigned char>('\t')] = 't';
        letter[static_cast<unsigned char>('\n')] = 'n';
        letter[static_cast<unsigned char>('\f')] = 'f';
        letter[static_cast<unsigned char>('\r')] = 'r';
        letter[static_cast<unsigned char>('"')] = '"';
        letter[static_cast<unsigned char>('\\')] = '\\';
        // The long form puts six bytes in place of one, hence 5 more; a short escape puts two,
        // hence 1. This runs last because it reads the finished letters.
        for (int c = 0; c < 256; ++c) extra[c] = letter[c] == 0 ? 0 : letter[c] == 'u' ? 5 : 1;
    }
};
constexpr escape_table escapes;

// Room for n more bytes; the caller writes them and sets the length. Small
// pieces go in without a call into the buffer.
char* make_room(string_buffer* out, unsigned long n) {
    // One byte beyond the new text is reserved as well, though n does not count it.
    unsigned long const needed = out->length + n + 1;
    if (needed > out->capacity) out->reserve_impl(needed);
    return out->data + out->length;
}

void finish(string_buffer* out, char* end) { out->length = static_cast<unsigned long>(end - out->data); }

template <unsigned long N>
void put(string_buffer* out, char const (&text)[N]) {
    char* w = make_room(out, N - 1);
    std::memcpy(w, text, N - 1);
    finish(out, w + N - 1);
}

constexpr int double_precision = 12;

void write_integer(int64_t i, string_buffer* out) {
    // The longest value, -9223372036854775808, takes exactly 20 characters, so to_chars cannot run
    // out of room.
    char* w = make_room(out, 20);
    finish(out, std::to_chars(w, w + 20, i).ptr);
}

void write_double(double d, string_buffer* out) {
    if (std::isnan(d)) {
        put(out, "null");
        return;
    }
    if (std::isinf(d)) {
        if (d < 0) {
            put(out, "-1e999");
        } else {
            put(out, "1e999");
        }
        return;
    }
    // to_chars, unlike the stream and printf forms, ignores the C locale.
    // Room for the longest form, "-1.23456789012e-308", and the ".0".
    constexpr unsigned long longest = 32;
    char* const w = make_room(out, longest);
    char* const end = std::to_chars(w, w + longest, d, std::chars_format::general, double_precision).ptr;
    unsigned long const n = static_cast<unsigned long>(end - w);
    // The suffix is appended only after the searches below, because it may reserve again and w
    // must not be read after that. 3.0 comes out of to_chars as "3" and becomes "3.0", while
    // "1e+20" is left alone.
    finish(out, end);
    // Keep the double a double when it is read back.
    if (std::memchr(w, '.', n) == nullptr && std::memchr(w, 'e', n) == nullptr) put(out, ".0");
}

// Kinds beyond the seven write nothing.
void write_scalar(value const& v, string_buffer* out) {
    switch (v.kind()) {
    case vkNULL:
        put(out, "null");
        break;
    case vkINT:
        write_integer(v.as_int(), out);
        break;
    case vkBOOL:
        if (v.as_bool()) {
            put(out, "true");
        } else {
            put(out, "false");
        }
        break;
    case vkDOUBLE:
        write_double(v.as_double(), out);
        break;
    case vkSTRING:
        write_json_string(substring(v.as_string()), out);
        break;
    default:
        break;
    }
}

bool is_container(value const& v) { return v.kind() == vkARRAY || v.kind() == vkOBJECT; }

void write_break(string_buffer* out, int depth, substring line_break) {
    unsigned long const tabs = depth > 0 ? static_cast<unsigned long>(depth) : 0;
    char* w = make_room(out, line_break.length() + tabs);
    // memcpy must not get a null pointer even for zero bytes, so an empty line break is skipped.
    if (!line_break.empty()) std::memcpy(w, line_break.begin, line_break.length());
    w += line_break.length();
    std::memset(w, '\t', tabs);
    finish(out, w + tabs);
}

}  // namespace

void write_json_string(substring s, string_buffer* out) {
    // Measure first, so the whole literal goes into one reserved stretch and
    // a string without escapes is one copy.
    unsigned long extra = 0;
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. For
    // the four bytes a, quote, b and 0x01 the extras add up to 1 + 5 = 6, so with the two outer
    // quotes 12 bytes are reserved.
    for (char const* p = s.begin; p != s.end; ++p) extra += escapes.extra[static_cast<unsigned char>(*p)];
    char* w = make_room(out, s.length() + extra + 2);
    *w++ = '"';
    if (extra == 0) {
        if (!s.empty()) std::memcpy(w, s.begin, s.length());
        w += s.length();
    } else {
        static constexpr char digits[] = "0123456789abcdef";
        for (char const* p = s.begin; p != s.end; ++p) {
            char const letter = escapes.letter[static_cast<unsigned char>(*p)];
            if (letter == 0) {
                *w++ = *p;
            } else if (letter == 'u') {
                w[0] = '\\', w[1] = 'u', w[2] = '0', w[3] = '0';
                // Only bytes below 0x20 get here, so the first digit is 0 or 1: 0x1f ends in "1f".
                w[4] = digits[(*p >> 4) & 0xF], w[5] = digits[*p & 0xF];
                w += 6;
            } else {
                w[0] = '\\', w[1] = letter;
                w += 2;
            }
        }
    }
    *w++ = '"';
    finish(out, w);
}

// Nested values recurse, so stack use grows with the nesting depth. An empty array gives [] and an
// empty object {}.
void write_value(value const& v, string_buffer* out) {
    if (v.kind() == vkARRAY) {
        put(out, "[");
        bool first = true;
        for (value const& element : v.as_array()) {
            if (!first) put(out, ", ");
            first = false;
            write_value(element, out);
        }
        put(out, "]");
    } else if (v.kind() == vkOBJECT) {
        put(out, "{");
        bool first = true;
        for (auto const& [key, member] : v.as_object()) {
            if (!first) put(out, ", ");
            first = false;
            write_json_string(substring(key), out);
            put(out, ": ");
            write_value(member, out);
        }
        put(out, "}");
    } else {
        write_scalar(v, out);
    }
}

void write_pretty_value_helper(value const& v, string_buffer* out, int depth, substring line_break) {
    if (v.kind() == vkARRAY) {
        put(out, "[");
        bool first = true;
        for (value const& element : v.as_array()) {
            if (!first) put(out, ",");
            first = false;
            write_break(out, depth + 1, line_break);
            write_pretty_value_helper(element, out, depth + 1, line_break);
        }
        // The closing bracket returns to the depth of the value itself. This break is written for
        // an empty array too, which therefore spans two lines.
        write_break(out, depth, line_break);
        put(out, "]");
    } else if (v.kind() == vkOBJECT) {
        put(out, "{");
        bool first = true;
        for (auto const& [key, member] : v.as_object()) {
            if (!first) put(out, ",");
            first = false;
            write_break(out, depth + 1, line_break);
            write_json_string(substring(key), out);
            if (is_container(member)) {
                put(out, ":");
                write_break(out, depth + 1, line_break);
            } else {
                put(out, ": ");
            }
            write_pretty_value_helper(member, out, depth + 1, line_break);
        }
        write_break(out, depth, line_break);
        put(out, "}");
    } else {
        write_scalar(v, out);
    }
}

void write_pretty_value(value const& v, string_buffer* out) {
    write_pretty_value_helper(v, out, 0, substring("\n"));
    *out += '\n';
}
