/*
 * Turns a whole text into UTF-8 by choosing a path from its encoding code. UTF-8 is copied without
 * validation, UTF-16 is brought to little-endian order and decoded, and code pages go straight to
 * convert_to_utf8. Decoding fills a local buffer first, so the caller's string receives text only
 * on success.
 */
#include "core/convert_encoding_to_utf8.h"

#include <cstring>
#include <utility>

#include "core/string_buffer.h"

namespace {

bool starts_with_bytes(substring s, char const* mark, unsigned long n) {
    return s.length() >= n && std::memcmp(s.begin, mark, n) == 0;
}

// Decodes little-endian UTF-16, swapping big-endian input first.
bool utf16_to_utf8(substring bytes, bool big_endian, std::string* out) {
    // Declared outside the branch because `bytes` may point into it until decoding ends.
    std::string swapped;
    if (big_endian) {
        swapped.assign(bytes.begin, bytes.length());
        // The bound i + 1 leaves an odd last byte where it is instead of swapping past the end.
        for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
        bytes = substring(swapped);
    }
    // A high surrogate at the very end is a cut character here, not the
    // start of the next piece of a file.
    if (bytes.length() >= 2) {
        // In little-endian order the last byte of an even-length text is the high byte of its
        // final unit, and 0xD8 to 0xDB there marks a high surrogate.
        unsigned const last = static_cast<unsigned char>(bytes.end[-1]);
        if (last >= 0xD8 && last <= 0xDB) return false;
    }
    string_buffer decoded;
    if (!convert_to_utf8(bytes.begin, bytes.end, encoding_utf16_le, &decoded)) return false;
    out->assign(decoded.data, decoded.length);
    return true;
}

}  // namespace

bool convert_encoding_to_utf8(substring bytes, text_encoding code, std::string* out) {
    // Clearing comes before any reading, so `bytes` must not be a view of *out.
    out->clear();
    switch (code) {
        case encoding_utf8:
            out->assign(bytes.begin, bytes.length());
            return true;
        case encoding_utf8_bom:
            if (starts_with_bytes(bytes, "\xEF\xBB\xBF", 3)) bytes = bytes.substr(3);
            out->assign(bytes.begin, bytes.length());
            return true;
        case encoding_utf16_le:
            return utf16_to_utf8(bytes, false, out);
        case encoding_utf16_be:
            return utf16_to_utf8(bytes, true, out);
        case encoding_utf16_le_bom:
        case encoding_utf16_be_bom:
            if (starts_with_bytes(bytes, "\xFF\xFE", 2)) return utf16_to_utf8(bytes.substr(2), false, out);
            if (starts_with_bytes(bytes, "\xFE\xFF", 2)) return utf16_to_utf8(bytes.substr(2), true, out);
            return utf16_to_utf8(bytes, false, out);
        default:
            break;
    }
    if (code == encoding_undefined || !encoding_is_code_page(code)) return false;
    string_buffer decoded;
    if (!convert_to_utf8(bytes.begin, bytes.end, code, &decoded)) return false;
    out->assign(decoded.data, decoded.length);
    return true;
}
