/*
 * Picks an encoding in falling order of certainty: a byte order mark first, then the zero-byte
 * pattern of UTF-16, then a NUL scan for binary content. An explicit request skips the last two
 * steps. The order matters because ASCII text in UTF-16 is full of NUL bytes and would otherwise
 * be taken for binary.
 */
#include "tandril/text/token/encoding/detect_encoding.h"

#include <cstring>

namespace {

constexpr size_t binary_scan_size = 256;

bool starts_with(char const* bytes, size_t n, char const* mark, size_t mark_size) {
    return n >= mark_size && std::memcmp(bytes, mark, mark_size) == 0;
}

// Text of ASCII characters in UTF-16: every other byte is 0.
text_encoding detect_utf16_pattern(unsigned char const* b) {
    if (b[1] == 0) {
        if (b[3] == 0 && b[5] == 0 && b[0] != 0 && b[2] != 0 && b[4] != 0) return encoding_utf16_le;
    } else if (b[3] != 0 && b[5] != 0 && b[0] == 0 && b[2] == 0 && b[4] == 0) {
        return encoding_utf16_be;
    }
    return 0;
}

}  // namespace

text_encoding detect_bom(char const* bytes, size_t n) {
    for (text_encoding code : {encoding_utf16_be_bom, encoding_utf16_le_bom, encoding_utf8_bom})
        if (starts_with(bytes, n, encoding_bom(code), static_cast<size_t>(encoding_bom_size(code)))) return code;
    return 0;
}

text_encoding detect_encoding(text_encoding requested, bool detect_binary, bool detect_utf16, char const* bytes,
                              size_t n) {
    text_encoding mark = detect_bom(bytes, n);
    // A cleared mark counts as no mark below, so such a file can still end up as hexadecimal
    // through the NUL scan.
    if (!detect_utf16 && (mark == encoding_utf16_be_bom || mark == encoding_utf16_le_bom)) mark = 0;
    // Each "with BOM" code follows the code of the same form without one.
    if (mark != 0 && (requested == encoding_undefined || requested + 1 == mark)) return mark;
    // The pattern test reads b[0] to b[5], so shorter input must not reach it.
    if (requested == encoding_undefined && detect_utf16 && n > 5) {
        text_encoding const utf16 = detect_utf16_pattern(reinterpret_cast<unsigned char const*>(bytes));
        if (utf16 != 0) return utf16;
    }
    if (requested != 0 || !detect_binary) return requested;
    size_t const scan = n < binary_scan_size ? n : binary_scan_size;
    return std::memchr(bytes, 0, scan) != nullptr ? encoding_hexadecimal : encoding_undefined;
}
