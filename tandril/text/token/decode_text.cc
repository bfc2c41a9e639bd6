#include "tandril/text/token/decode_text.h"

#include <cstdint>
#include <cstring>

#include "app/decode_utf16_unit.h"
#include "core/code_page.h"
#include "core/convert_utf.h"
#include "tandril/text/token/detect_encoding.h"
#include "tandril/text/token/gb18030.h"

namespace {

constexpr char32_t undecodable = U'?';
constexpr char32_t replacement_character = 0xFFFD;

// Characters of one hexadecimal line: 16 bytes in eight groups of four digits.
constexpr size_t hex_line_bytes = 16;
constexpr size_t hex_line_characters = 40;

// UTF-8 until the input ends or a sequence is ill-formed: conversionOK,
// sourceExhausted (the input ends inside a sequence, *in at its lead byte) or
// sourceIllegal (*in at the bad sequence). ASCII is copied eight bytes at a
// time; the stretches of bytes from 0x80 go through the reference converter.
// Sets `*saw_non_ascii` when it consumed any such byte.
ConversionResult convert_utf8(char const** in, char const* end, char32_t** out, bool lenient, bool* saw_non_ascii) {
    auto const* p = reinterpret_cast<unsigned char const*>(*in);
    auto const* const e = reinterpret_cast<unsigned char const*>(end);
    char32_t* o = *out;
    ConversionResult result = conversionOK;
    while (p != e) {
        for (;;) {
            uint64_t word;
            if (e - p < 8) break;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080u) break;
            for (int i = 0; i < 8; ++i) o[i] = p[i];
            p += 8;
            o += 8;
        }
        while (p != e && *p < 0x80) *o++ = *p++;
        if (p == e) break;

        // A sequence holds no byte below 0x80, so the converter needs to see
        // only this stretch.
        auto const* stretch_end = p;
        while (stretch_end != e && *stretch_end >= 0x80) ++stretch_end;
        UTF8 const* source = p;
        auto* target = reinterpret_cast<UTF32*>(o);
        result = ConvertUTF8toUTF32(&source, stretch_end, &target, target + (stretch_end - p),
                                    lenient ? lenientConversion : strictConversion);
        if (source != p) *saw_non_ascii = true;
        p = source;
        o = reinterpret_cast<char32_t*>(target);
        // Cut short by an ASCII byte rather than by the end of the input.
        if (result == sourceExhausted && stretch_end != e) result = sourceIllegal;
        if (result != conversionOK) break;
    }
    *in = reinterpret_cast<char const*>(p);
    *out = o;
    return result;
}

// UTF-8 with "?" for each byte that starts no valid sequence.
void decode_utf8(bool lenient, bool final, char const** in, char const* end, char32_t** out) {
    for (;;) {
        bool saw_non_ascii = false;
        ConversionResult const result = convert_utf8(in, end, out, lenient, &saw_non_ascii);
        if (result == conversionOK || (result == sourceExhausted && !final)) return;
        *(*out)++ = undecodable;
        ++*in;
    }
}

void decode_code_page(code_page const& page, char const** in, char const* end, char32_t** out) {
    auto const* p = reinterpret_cast<unsigned char const*>(*in);
    auto const* const e = reinterpret_cast<unsigned char const*>(end);
    char32_t* o = *out;
    if (page.high_half_only) {
        uint16_t const* high = page.to_unicode.data();
        for (; p != e; ++p) *o++ = *p < 0x80 ? *p : high[*p - 0x80];
    } else {
        uint16_t const* table = page.to_unicode.data();
        for (; p != e; ++p) *o++ = table[*p];
    }
    *in = end;
    *out = o;
}

// Lower-case digits, a blank after every second byte and a line break in
// place of the eighth blank.
void decode_hexadecimal(bool final, char const** in, char const* end, char32_t** out, char32_t* out_end) {
    static constexpr char digits[] = "0123456789abcdef";
    auto const* p = reinterpret_cast<unsigned char const*>(*in);
    auto const* const e = reinterpret_cast<unsigned char const*>(end);
    char32_t* o = *out;
    while (static_cast<size_t>(e - p) >= hex_line_bytes && static_cast<size_t>(out_end - o) >= hex_line_characters) {
        for (size_t i = 0; i < hex_line_bytes; ++i) {
            *o++ = static_cast<char32_t>(digits[p[i] >> 4]);
            *o++ = static_cast<char32_t>(digits[p[i] & 15]);
            if (i % 2 == 1) *o++ = i == hex_line_bytes - 1 ? U'\n' : U' ';
        }
        p += hex_line_bytes;
    }
    if (final) {
        for (size_t i = 0; p != e && out_end - o >= 3; ++p, i = (i + 1) % hex_line_bytes) {
            *o++ = static_cast<char32_t>(digits[*p >> 4]);
            *o++ = static_cast<char32_t>(digits[*p & 15]);
            if (i % 2 == 1) *o++ = i == hex_line_bytes - 1 ? U'\n' : U' ';
        }
    }
    *in = reinterpret_cast<char const*>(p);
    *out = o;
}

void decode_gb18030_text(bool final, char const** in, char const* end, char32_t** out, char32_t* out_end) {
    for (;;) {
        ConversionResult const result = decode_gb18030(in, end, out, out_end);
        if (result == conversionOK || result == targetExhausted || (result == sourceExhausted && !final)) return;
        *(*out)++ = undecodable;
        ++*in;
    }
}

// UTF-16 units through the unit decoder. A surrogate that is not part of a
// pair becomes U+FFFD, and the unit after an unpaired high surrogate is
// decoded on its own, so one stray unit costs one character and no more.
template <bool big_endian>
int decode_utf16(bool final, char const** in, char const* end, char32_t** out) {
    auto const* p = reinterpret_cast<unsigned char const*>(*in);
    auto const* const units_end = p + ((end - *in) & ~ptrdiff_t{1});
    auto const* held = p;  // where the held high surrogate starts
    char32_t* o = *out;
    uint16_t pending = 0;
    for (; p != units_end; p += 2) {
        uint32_t const unit = big_endian ? uint32_t{p[0]} << 8 | p[1] : uint32_t{p[1]} << 8 | p[0];
        int result = decode_utf16_unit(&pending, unit, o);
        if (result == utf16_unit_invalid) {
            *o++ = replacement_character;
            if (pending == 0) continue;  // a lone low surrogate
            pending = 0;
            result = decode_utf16_unit(&pending, unit, o);  // not a low surrogate, so never invalid
        }
        if (result == utf16_unit_done)
            ++o;
        else
            held = p;
    }
    int status = decode_ok;
    if (pending != 0) {
        if (!final) {
            // The low surrogate may start the next piece.
            *in = reinterpret_cast<char const*>(held);
            *out = o;
            return status;
        }
        *o++ = replacement_character;
    }
    if (p != reinterpret_cast<unsigned char const*>(end) && final) {
        *o++ = undecodable;
        p = reinterpret_cast<unsigned char const*>(end);
        status = decode_odd_byte;
    }
    *in = reinterpret_cast<char const*>(p);
    *out = o;
    return status;
}

text_encoding resolved_fallback(text_encoding fallback) {
    return fallback > encoding_undefined && fallback < text_encoding_count ? fallback : encoding_windows_1252;
}

}  // namespace

int decode_text(text_encoding* encoding, text_encoding fallback, bool lenient, char const** in, char const* in_end,
                char32_t** out, size_t out_capacity, bool final) {
    if (*encoding == encoding_hexadecimal) {
        decode_hexadecimal(final, in, in_end, out, *out + out_capacity);
        return decode_ok;
    }
    // The other codes write at most one code point per byte.
    if (static_cast<size_t>(in_end - *in) > out_capacity) {
        in_end = *in + out_capacity;
        final = false;
    }
    text_encoding const code = *encoding;
    if (code == encoding_undefined) {
        char const* const piece = *in;
        char32_t* const piece_out = *out;
        bool saw_non_ascii = false;
        ConversionResult const result = convert_utf8(in, in_end, out, lenient, &saw_non_ascii);
        if (result == conversionOK || (result == sourceExhausted && !final)) {
            if (saw_non_ascii) *encoding = encoding_utf8;
            return decode_ok;
        }
        *encoding = resolved_fallback(fallback);
        *in = piece;
        *out = piece_out;
        decode_text(encoding, fallback, lenient, in, in_end, out, out_capacity, final);
        return decode_fell_back;
    }
    if (code_page const* page = code_page_of(code)) {
        decode_code_page(*page, in, in_end, out);
        return decode_ok;
    }
    switch (code) {
    case encoding_gb18030:
        decode_gb18030_text(final, in, in_end, out, *out + out_capacity);
        return decode_ok;
    case encoding_utf16_be:
    case encoding_utf16_be_bom:
        return decode_utf16<true>(final, in, in_end, out);
    case encoding_utf16_le:
    case encoding_utf16_le_bom:
        return decode_utf16<false>(final, in, in_end, out);
    case encoding_utf8:
    case encoding_utf8_bom:
        decode_utf8(lenient, final, in, in_end, out);
        return decode_ok;
    default:
        return decode_ok;
    }
}

int detect_and_decode_text(text_encoding* encoding, text_encoding fallback, bool detect_binary, bool detect_utf16,
                           bool lenient, char const** in, char const* in_end, char32_t** out, size_t out_capacity,
                           bool final) {
    size_t const n = static_cast<size_t>(in_end - *in);
    *encoding = detect_encoding(*encoding, detect_binary, detect_utf16, *in, n);
    size_t const mark_size = static_cast<size_t>(encoding_bom_size(*encoding));
    if (mark_size != 0 && n >= mark_size && std::memcmp(*in, encoding_bom(*encoding), mark_size) == 0)
        *in += mark_size;
    return decode_text(encoding, fallback, lenient, in, in_end, out, out_capacity, final);
}
