#include "core/escape_for_display.h"

#include "core/utf_conversions.h"

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// Appends the escape of a control character or a byte outside printable ASCII.
void append_escape(unsigned value, string_buffer* out) {
    char escape[4] = {'\\', 'x', hex_digits[(value >> 4) & 0xF], hex_digits[value & 0xF]};
    switch (value) {
        case '\t': escape[1] = 't'; break;
        case '\n': escape[1] = 'n'; break;
        case '\r': escape[1] = 'r'; break;
        default: out->append(escape, 4); return;
    }
    out->append(escape, 2);
}

inline bool is_printable_ascii(unsigned value) { return value >= 0x20 && value < 0x7F; }

}  // namespace

void escape_for_display(void const* bytes, size_t n, string_buffer* out) {
    auto const* p = static_cast<unsigned char const*>(bytes);
    auto const* end = p + n;
    while (p != end) {
        auto const* run = p;
        while (p != end && is_printable_ascii(*p)) ++p;
        out->append(run, static_cast<unsigned long>(p - run));
        if (p != end) append_escape(*p++, out);
    }
}

void escape_for_display(char32_t const* chars, size_t n, string_buffer* out) {
    for (size_t i = 0; i < n; ++i) {
        char32_t c = chars[i];
        if (c < 0x20 || c == 0x7F) {
            append_escape(c, out);
        } else if (c < 0x7F) {
            *out += static_cast<char>(c);
        } else {
            unsigned char encoded[4];
            bool invalid = false;
            int length = utf8_encode_codepoint(static_cast<int>(c), encoded, &invalid);
            out->append(encoded, static_cast<unsigned long>(length));
        }
    }
}
