/*
 * Maps encoding codes to display names and byte order marks, and turns single-byte or UTF-16 LE
 * text into UTF-8. A code is an index into one name table, so naming a code is a lookup and
 * finding a code by name is a scan. Decoding uses a code page table if the code has one, else the
 * UTF-16 LE path, and otherwise fails. Both decoders size the output for the worst case, write
 * through a raw pointer and then shrink it to what was written. No state is kept between calls, so
 * a caller that feeds text in pieces must itself rejoin a surrogate pair split between them.
 */
#include "core/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/code_page.h"
#include "core/convert_utf.h"
#include "core/utf_conversions.h"

namespace {

// The position is the code, so an entry added in the middle would renumber those after it and
// break the constants below.
constexpr std::string_view encoding_names[text_encoding_count] = {
    "Undefined",
    "Western (ISO 8859-1)",
    "Central European (ISO 8859-2)",
    "Western (ISO 8859-3)",
    "Baltic (ISO 8859-4)",
    "Cyrillic (ISO 8859-5)",
    "Arabic (ISO 8859-6)",
    "Greek (ISO 8859-7)",
    "Hebrew (ISO 8859-8)",
    "Turkish (ISO 8859-9)",
    "Nordic (ISO 8859-10)",
    "Estonian (ISO 8859-13)",
    "Celtic (ISO 8859-14)",
    "Western (ISO 8859-15)",
    "Romanian (ISO 8859-16)",
    "Cyrillic (KOI8-R)",
    "Cyrillic (KOI8-U)",
    "Central European (Mac)",
    "Western (Mac Roman)",
    "DOS (CP 437)",
    "Hebrew (CP 862)",
    "Nordic (Windows 865)",
    "Cyrillic (Windows 866)",
    "Central European (Windows 1250)",
    "Cyrillic (Windows 1251)",
    "Western (Windows 1252)",
    "Greek (Windows 1253)",
    "Turkish (Windows 1254)",
    "Hebrew (Windows 1255)",
    "Arabic (Windows 1256)",
    "Baltic (Windows 1257)",
    "Vietnamese (Windows 1258)",
    "Hexadecimal",
    "Chinese (GB18030)",
    "UTF-16 BE",
    "UTF-16 BE with BOM",
    "UTF-16 LE",
    "UTF-16 LE with BOM",
    "UTF-8",
    "UTF-8 with BOM",
};

constexpr std::string_view bad_encoding_name = "Bad File Encoding";

constexpr text_encoding hexadecimal = 32;
constexpr text_encoding utf16_be_with_bom = 35;
constexpr text_encoding utf16_le = 36;
constexpr text_encoding utf16_le_with_bom = 37;
constexpr text_encoding utf8_with_bom = 39;

// The marks have no terminating NUL; their length has to come from encoding_bom_size.
constexpr char utf16_be_bom[] = {'\xFE', '\xFF'};
constexpr char utf16_le_bom[] = {'\xFF', '\xFE'};
constexpr char utf8_bom[] = {'\xEF', '\xBB', '\xBF'};

bool in_range(text_encoding code) { return code >= 0 && code < text_encoding_count; }

substring view_of(std::string_view text) { return substring(text.data(), text.data() + text.size()); }

bool is_dump_character(char32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'f') || cp == '\n' || cp == ' ';
}

// Worst case three bytes per input byte: every table entry is in the BMP.
void code_page_to_utf8(code_page const& page, unsigned char const* first, unsigned char const* last,
                       string_buffer* out) {
    // `target` points into the buffer, so it is taken only after this resize. The bytes 41 E9, on
    // a high-half page that maps E9 to U+00E9, reserve 6 bytes, write 1 + 2 and end with length 3.
    out->resize(3 * static_cast<unsigned long>(last - first));
    auto* target = reinterpret_cast<unsigned char*>(out->data);
    for (unsigned char const* p = first; p != last; ++p) {
        unsigned const byte = *p;
        if (byte < 0x80 && page.high_half_only) {
            *target++ = static_cast<unsigned char>(byte);
            continue;
        }
        // A high-half table starts at byte 0x80, so 0xE9 reads entry 0x69; a full table is indexed
        // by the byte itself, even below 0x80.
        char32_t const cp = page.to_unicode[page.high_half_only ? byte - 0x80 : byte];
        bool invalid = false;
        target += utf8_encode_codepoint(static_cast<int>(cp), target, &invalid);
    }
    out->resize(static_cast<unsigned long>(target - reinterpret_cast<unsigned char*>(out->data)));
}

// Units are assembled from the bytes piecewise into an aligned scratch
// array, so the input needs no alignment and the host no byte order. A high
// surrogate at the end of one piece is carried to the front of the next.
bool utf16le_to_utf8(unsigned char const* first, unsigned char const* last, string_buffer* out) {
    auto const byte_count = static_cast<unsigned long>(last - first);
    if (byte_count % 2 != 0) {
        out->resize(0);
        return false;
    }
    // A unit yields at most 3 bytes and a surrogate pair 4, so 1.5 bytes per
    // input byte always suffice.
    out->resize(byte_count + byte_count / 2);
    auto* target = reinterpret_cast<UTF8*>(out->data);
    UTF8* const target_end = target + out->length;

    constexpr unsigned long scratch_size = 2048;
    UTF16 units[scratch_size];
    unsigned long carried = 0;
    unsigned char const* p = first;
    while (p != last) {
        // At most one unit is carried and the number of bytes left is even, so each pass reads at
        // least one new unit and the loop ends. For 5000 bytes the passes read 2048 and 452 units;
        // a surrogate carried from the first makes the second convert 453.
        unsigned long const count =
            std::min(scratch_size - carried, static_cast<unsigned long>(last - p) / 2);
        for (unsigned long i = 0; i < count; ++i, p += 2)
            units[carried + i] = static_cast<UTF16>(p[0] | p[1] << 8);
        UTF16 const* source = units;
        UTF16 const* const source_end = units + carried + count;
        ConversionResult const result = ConvertUTF16toUTF8(&source, source_end, &target, target_end, strictConversion);
        // sourceExhausted means the piece ends in a high surrogate whose partner is not read yet,
        // which is no error. Strict conversion rejects other unpaired surrogates, and the output
        // so far is then discarded.
        if (result != conversionOK && result != sourceExhausted) {
            out->resize(0);
            return false;
        }
        carried = static_cast<unsigned long>(source_end - source);
        if (carried != 0) units[0] = *source;
    }
    out->resize(static_cast<unsigned long>(target - reinterpret_cast<UTF8*>(out->data)));
    return true;
}

}  // namespace

substring encoding_name(text_encoding code) {
    return view_of(in_range(code) ? encoding_names[code] : bad_encoding_name);
}

// A result of 0 does not tell an unknown name from "Undefined" itself.
text_encoding encoding_from_name(substring name) {
    for (text_encoding code = 0; code < text_encoding_count; ++code)
        if (name.icompare(view_of(encoding_names[code])) == 0) return code;
    return 0;
}

bool encoding_is_code_page(text_encoding code) { return code >= 0 && code < hexadecimal; }

bool encoding_covers_unicode(text_encoding code) { return code > hexadecimal && code < text_encoding_count; }

bool encoding_has_bom(text_encoding code) { return encoding_bom(code) != nullptr; }

// The cases must match those of encoding_bom, or a mark would be paired with a wrong length.
// sizeof works here because it sees the arrays; on the pointer encoding_bom returns it would give
// the pointer's size.
int encoding_bom_size(text_encoding code) {
    switch (code) {
        case utf16_be_with_bom: return sizeof utf16_be_bom;
        case utf16_le_with_bom: return sizeof utf16_le_bom;
        case utf8_with_bom: return sizeof utf8_bom;
        default: return 0;
    }
}

char const* encoding_bom(text_encoding code) {
    switch (code) {
        case utf16_be_with_bom: return utf16_be_bom;
        case utf16_le_with_bom: return utf16_le_bom;
        case utf8_with_bom: return utf8_bom;
        default: return nullptr;
    }
}

bool can_encode(text_encoding code, char32_t cp) {
    if (code == hexadecimal) return is_dump_character(cp);
    if (encoding_covers_unicode(code)) return true;
    code_page const* page = code_page_of(code);
    if (page == nullptr) return false;
    // A result of 0 from code_page_to_byte counts as "no byte", so U+0000 has to be accepted
    // before the call.
    return cp == 0 || code_page_to_byte(*page, cp) != 0;
}

bool convert_to_utf8(char const* first, char const* last, text_encoding code, string_buffer* out) {
    // Read as unsigned, bytes from 0x80 up stay positive when they index a table or are combined
    // into a unit.
    auto const* bytes = reinterpret_cast<unsigned char const*>(first);
    auto const* bytes_end = reinterpret_cast<unsigned char const*>(last);
    if (code_page const* page = code_page_of(code)) {
        code_page_to_utf8(*page, bytes, bytes_end, out);
        return true;
    }
    // A mark is not skipped for code 37: FF FE at the front would come out as U+FEFF, the bytes EF
    // BB BF.
    if (code == utf16_le || code == utf16_le_with_bom) return utf16le_to_utf8(bytes, bytes_end, out);
    out->resize(0);
    return false;
}
