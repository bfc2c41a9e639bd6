#include "core/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/string_buffer.h"
#include "core/value.h"

namespace {

// For each byte, the letter of its escape ('u' for \u00XX), or 0 when the
// byte is copied.
struct escape_table {
    char letter[256] = {};
    constexpr escape_table() {
        for (int c = 0; c < 0x20; ++c) letter[c] = 'u';
        letter[static_cast<unsigned char>('\b')] = 'b';
        letter[static_cast<unsigned char>('\t')] = 't';
        letter[static_cast<unsigned char>('\n')] = 'n';
        letter[static_cast<unsigned char>('\f')] = 'f';
        letter[static_cast<unsigned char>('\r')] = 'r';
        letter[static_cast<unsigned char>('"')] = '"';
        letter[static_cast<unsigned char>('\\')] = '\\';
    }
};
constexpr escape_table escapes;

constexpr int double_precision = 12;

void write_integer(int64_t i, string_buffer* out) {
    char text[24];
    auto const result = std::to_chars(text, text + sizeof text, i);
    out->append(text, static_cast<unsigned long>(result.ptr - text));
}

void write_double(double d, string_buffer* out) {
    if (std::isnan(d)) {
        out->append(substring("null"));
        return;
    }
    if (std::isinf(d)) {
        out->append(substring(d < 0 ? "-1e999" : "1e999"));
        return;
    }
    // to_chars, unlike the stream and printf forms, ignores the C locale.
    char text[40];
    auto const result = std::to_chars(text, text + sizeof text, d, std::chars_format::general, double_precision);
    unsigned long const n = static_cast<unsigned long>(result.ptr - text);
    out->append(text, n);
    // Keep the double a double when it is read back.
    if (std::memchr(text, '.', n) == nullptr && std::memchr(text, 'e', n) == nullptr) {
        out->append(substring(".0"));
    }
}

// Kinds beyond the seven write nothing.
void write_scalar(value const& v, string_buffer* out) {
    switch (v.kind()) {
    case vkNULL:
        out->append(substring("null"));
        break;
    case vkINT:
        write_integer(v.as_int(), out);
        break;
    case vkBOOL:
        out->append(substring(v.as_bool() ? "true" : "false"));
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
    out->append(line_break);
    for (int i = 0; i < depth; ++i) *out += '\t';
}

}  // namespace

void write_json_string(substring s, string_buffer* out) {
    *out += '"';
    char const* run = s.begin;
    for (char const* p = s.begin; p != s.end; ++p) {
        char const letter = escapes.letter[static_cast<unsigned char>(*p)];
        if (letter == 0) continue;
        out->append(run, static_cast<unsigned long>(p - run));
        run = p + 1;
        if (letter == 'u') {
            static constexpr char digits[] = "0123456789abcdef";
            char const escape[] = {'\\', 'u', '0', '0', digits[(*p >> 4) & 0xF], digits[*p & 0xF]};
            out->append(escape, sizeof escape);
        } else {
            char const escape[] = {'\\', letter};
            out->append(escape, sizeof escape);
        }
    }
    out->append(run, static_cast<unsigned long>(s.end - run));
    *out += '"';
}

void write_value(value const& v, string_buffer* out) {
    if (v.kind() == vkARRAY) {
        *out += '[';
        bool first = true;
        for (value const& element : v.as_array()) {
            if (!first) out->append(", ", 2);
            first = false;
            write_value(element, out);
        }
        *out += ']';
    } else if (v.kind() == vkOBJECT) {
        *out += '{';
        bool first = true;
        for (auto const& [key, member] : v.as_object()) {
            if (!first) out->append(", ", 2);
            first = false;
            write_json_string(substring(key), out);
            out->append(": ", 2);
            write_value(member, out);
        }
        *out += '}';
    } else {
        write_scalar(v, out);
    }
}

void write_pretty_value_helper(value const& v, string_buffer* out, int depth, substring line_break) {
    if (v.kind() == vkARRAY) {
        *out += '[';
        bool first = true;
        for (value const& element : v.as_array()) {
            if (!first) *out += ',';
            first = false;
            write_break(out, depth + 1, line_break);
            write_pretty_value_helper(element, out, depth + 1, line_break);
        }
        write_break(out, depth, line_break);
        *out += ']';
    } else if (v.kind() == vkOBJECT) {
        *out += '{';
        bool first = true;
        for (auto const& [key, member] : v.as_object()) {
            if (!first) *out += ',';
            first = false;
            write_break(out, depth + 1, line_break);
            write_json_string(substring(key), out);
            if (is_container(member)) {
                *out += ':';
                write_break(out, depth + 1, line_break);
            } else {
                out->append(": ", 2);
            }
            write_pretty_value_helper(member, out, depth + 1, line_break);
        }
        write_break(out, depth, line_break);
        *out += '}';
    } else {
        write_scalar(v, out);
    }
}

void write_pretty_value(value const& v, string_buffer* out) {
    write_pretty_value_helper(v, out, 0, substring("\n"));
    *out += '\n';
}
