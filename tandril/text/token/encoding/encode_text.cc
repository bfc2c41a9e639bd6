/*
 * Turns UTF-32 into bytes by picking one encoder per code: a table lookup for code pages, and a
 * dedicated loop or converter for the other forms. The encoders share one contract: they move the
 * caller's input pointer past what they consumed and hand back the new output end, from which the
 * byte count is computed. A caller can therefore save long text in several calls with a small
 * buffer, and sees an early stop by the input pointer not having reached the end.
 */
#include "tandril/text/token/encoding/encode_text.h"

#include "core/code_page.h"
#include "core/convert_utf.h"
#include "tandril/text/token/encoding/gb18030.h"
#include "tandril/text/token/encoding/hex_dump_digit.h"

namespace {

constexpr char32_t replacement_character = 0xFFFD;

uint8_t* encode_code_page(code_page const& page, char32_t const** in, char32_t const* end, uint8_t* out,
                          uint8_t* out_end) {
    code_page_reverse_table const& table = reverse_table_of(page);
    char32_t const* p = *in;
    for (; p != end && out != out_end; ++p) *out++ = table.byte_of(*p);
    *in = p;
    return out;
}

// Blanks and line breaks of the dump sit between the digit pairs, so each
// byte is the next two digits whatever lies around them.
uint8_t* encode_hexadecimal(char32_t const** in, char32_t const* end, uint8_t* out, uint8_t* out_end) {
    char32_t const* p = *in;
    while (p != end && out != out_end) {
        int const high = hex_dump_digit_value(*p);
        if (high < 0) {
            ++p;
            continue;
        }
        char32_t const* q = p + 1;
        while (q != end && hex_dump_digit_value(*q) < 0) ++q;
        // p still points at the high digit here, so the unpaired digit is not consumed. With both
        // digits present, "4 1" gives 4 << 4 | 1, the byte 0x41.
        if (q == end) break;
        *out++ = static_cast<uint8_t>(high << 4 | hex_dump_digit_value(*q));
        p = q + 1;
    }
    *in = p;
    return out;
}

template <bool big_endian>
uint8_t* encode_utf16(char32_t const** in, char32_t const* end, uint8_t* out, uint8_t* out_end) {
    auto put = [&](uint32_t unit) {
        out[big_endian ? 0 : 1] = static_cast<uint8_t>(unit >> 8);
        out[big_endian ? 1 : 0] = static_cast<uint8_t>(unit);
        out += 2;
    };
    char32_t const* p = *in;
    // Room for a surrogate pair is required before the character is looked at, so a pair is never
    // split between calls.
    for (; p != end && out_end - out >= 4; ++p) {
        char32_t cp = *p;
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = replacement_character;
        if (cp > 0xFFFF) {
            // U+1F600 gives 0xD800 + (0xF600 >> 10) = D83D, then 0xDC00 + 0x200 = DE00. The low
            // half needs no subtraction, as 0x10000 has no bits within the 0x3FF mask.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    *in = p;
    return out;
}

}  // namespace

size_t encode_text(text_encoding code, char32_t const** in_begin, char32_t const* in_end, uint8_t* out,
                   size_t out_capacity) {
    uint8_t* const out_end = out + out_capacity;
    // Stays equal to out for a code without an encoder, which makes the result 0.
    uint8_t* end = out;
    if (code_page const* page = code_page_of(code)) {
        end = encode_code_page(*page, in_begin, in_end, out, out_end);
    } else {
        switch (code) {
        case encoding_hexadecimal:
            end = encode_hexadecimal(in_begin, in_end, out, out_end);
            break;
        case encoding_gb18030:
            encode_gb18030(in_begin, in_end, &end, out_end);
            break;
        case encoding_utf16_be:
        case encoding_utf16_be_bom:
            end = encode_utf16<true>(in_begin, in_end, out, out_end);
            break;
        case encoding_utf16_le:
        case encoding_utf16_le_bom:
            end = encode_utf16<false>(in_begin, in_end, out, out_end);
            break;
        case encoding_utf8:
        case encoding_utf8_bom: {
            // The converter advances this local pointer, so it has to be stored back into
            // *in_begin afterwards.
            auto const* source = reinterpret_cast<UTF32 const*>(*in_begin);
            ConvertUTF32toUTF8(&source, reinterpret_cast<UTF32 const*>(in_end), &end, out_end, lenientConversion);
            *in_begin = reinterpret_cast<char32_t const*>(source);
            break;
        }
        default:
            break;
        }
    }
    return static_cast<size_t>(end - out);
}
