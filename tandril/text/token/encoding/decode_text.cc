#include "tandril/text/token/encoding/decode_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/code_page.h"
#include "core/convert_utf.h"
#include "core/unicode/decode_utf16_unit.h"
#include "tandril/text/token/encoding/detect_encoding.h"
#include "tandril/text/token/encoding/gb18030.h"
#include "tandril/text/token/encoding/well_formed_utf8.h"

namespace {

constexpr char32_t undecodable = U'?';
constexpr char32_t replacement_character = 0xFFFD;

// Characters of one hexadecimal line: 16 bytes in eight groups of four digits.
constexpr size_t hex_line_bytes = 16;
constexpr size_t hex_line_characters = 40;

// UTF-8 until the input ends or a sequence is ill-formed: conversionOK,
// sourceExhausted (the input ends inside a sequence, *in at its lead byte) or
// sourceIllegal (*in at the bad sequence). ASCII is copied eight bytes at a
// time and well-formed sequences are decoded here; everything else goes
// through the reference converter, which decides what it means. Sets
// `*saw_non_ascii` when it consumed any byte from 0x80.
ConversionResult convert_utf8(char const** in, char const* end, char32_t** out, bool lenient, bool* saw_non_ascii) {
    auto const* p = reinterpret_cast<unsigned char const*>(*in);
    auto const* const e = reinterpret_cast<unsigned char const*>(end);
    char32_t* o = *out;
    ConversionResult result = conversionOK;
    while (p != e) {
        // Eight bytes at a time: all are widened, and p moves past the
        // ASCII ones in front of the first byte from 0x80.
        while (e - p >= 8) {
#if defined(__SSE2__)
            // Sixteen ASCII bytes at a time, widened in registers: most text
            // is all ASCII for long stretches.
            for (; e - p >= 16; p += 16, o += 16) {
                __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
                if (_mm_movemask_epi8(bytes)) break;
                __m128i const zero = _mm_setzero_si128();
                __m128i const low = _mm_unpacklo_epi8(bytes, zero);
                __m128i const high = _mm_unpackhi_epi8(bytes, zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(low, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4), _mm_unpackhi_epi16(low, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpacklo_epi16(high, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), _mm_unpackhi_epi16(high, zero));
            }
            if (e - p < 8) break;
#endif
            uint64_t word;
            std::memcpy(&word, p, 8);
            for (int i = 0; i < 8; ++i) o[i] = p[i];
            uint64_t const high_bits = word & 0x8080808080808080u;
            if (high_bits == 0) {
                p += 8;
                o += 8;
                continue;
            }
            int const ascii = (std::endian::native == std::endian::little ? std::countr_zero(high_bits)
                                                                          : std::countl_zero(high_bits)) / 8;
            p += ascii;
            o += ascii;
            int const n = well_formed_sequence(p, e, o);
            if (n == 0) break;
            *saw_non_ascii = true;
            p += n;
            ++o;
        }
        while (p != e && *p < 0x80) *o++ = *p++;
        while (p != e && *p >= 0x80) {
            int const n = well_formed_sequence(p, e, o);
            if (n == 0) break;
            *saw_non_ascii = true;
            p += n;
            ++o;
        }
        if (p == e || *p < 0x80) continue;

        // One character through the reference converter; room for one code
        // point makes it stop behind it.
        UTF8 const* source = p;
        auto* target = reinterpret_cast<UTF32*>(o);
        result = ConvertUTF8toUTF32(&source, e, &target, target + 1, lenient ? lenientConversion : strictConversion);
        if (source != p) *saw_non_ascii = true;
        p = source;
        o = reinterpret_cast<char32_t*>(target);
        if (result == targetExhausted) result = conversionOK;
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

// Every page's decoding as one table of 256 code points, so that decoding a
// byte is a single load.
using byte_table = std::array<char32_t, 256>;

byte_table const& byte_table_of(text_encoding code) {
    static std::array<byte_table, 31> const tables = [] {
        std::array<byte_table, 31> all;
        for (text_encoding c = 1; c <= 31; ++c) {
            code_page const& page = *code_page_of(c);
            for (int byte = 0; byte < 256; ++byte)
                all[c - 1][byte] = page.high_half_only && byte < 0x80 ? char32_t(byte)
                                   : page.high_half_only             ? page.to_unicode[byte - 0x80]
                                                                     : page.to_unicode[byte];
        }
        return all;
    }();
    return tables[code - 1];
}

void decode_code_page(text_encoding code, char const** in, char const* end, char32_t** out) {
    byte_table const& table = byte_table_of(code);
    auto const* p = reinterpret_cast<unsigned char const*>(*in);
    auto const* const e = reinterpret_cast<unsigned char const*>(end);
    char32_t* o = *out;
    for (; p != e; ++p) *o++ = table[*p];
    *in = end;
    *out = o;
}

// Byte `index` of its line in lower-case digits, then a blank after every
// second byte and a line break in place of the eighth blank.
char32_t* put_hex_byte(unsigned char byte, size_t index, char32_t* o) {
    static constexpr char digits[] = "0123456789abcdef";
    *o++ = static_cast<char32_t>(digits[byte >> 4]);
    *o++ = static_cast<char32_t>(digits[byte & 15]);
    if (index % 2 == 1) *o++ = index == hex_line_bytes - 1 ? U'\n' : U' ';
    return o;
}

void decode_hexadecimal(bool final, char const** in, char const* end, char32_t** out, char32_t* out_end) {
    auto const* p = reinterpret_cast<unsigned char const*>(*in);
    auto const* const e = reinterpret_cast<unsigned char const*>(end);
    char32_t* o = *out;
    while (static_cast<size_t>(e - p) >= hex_line_bytes && static_cast<size_t>(out_end - o) >= hex_line_characters) {
        for (size_t i = 0; i < hex_line_bytes; ++i) o = put_hex_byte(p[i], i, o);
        p += hex_line_bytes;
    }
    // The short last line, once no full line is left and all of it fits: a
    // line begun in one call and ended in the next would number its bytes
    // from 0 twice.
    size_t const rest = static_cast<size_t>(e - p);
    if (final && rest < hex_line_bytes && static_cast<size_t>(out_end - o) >= 2 * rest + rest / 2) {
        for (size_t i = 0; p != e; ++p, ++i) o = put_hex_byte(*p, i, o);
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

// Whether any of the four UTF-16 units at p is a surrogate, tested on all
// four at once: a unit is one when its top five bits are 11011.
template <bool big_endian>
bool has_surrogate_unit(unsigned char const* p) {
    bool const swapped = (std::endian::native == std::endian::big) != big_endian;
    uint64_t const mask = swapped ? 0x00F800F800F800F8u : 0xF800F800F800F800u;
    uint64_t const surrogate = swapped ? 0x00D800D800D800D8u : 0xD800D800D800D800u;
    uint64_t word;
    std::memcpy(&word, p, 8);
    // A lane of `diff` is zero exactly for a surrogate; the classic test for
    // a zero lane.
    uint64_t const diff = (word & mask) ^ surrogate;
    return ((diff - 0x0001000100010001u) & ~diff & 0x8000800080008000u) != 0;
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
    auto unit_at = [](unsigned char const* q) -> uint32_t {
        return big_endian ? uint32_t{q[0]} << 8 | q[1] : uint32_t{q[1]} << 8 | q[0];
    };
    auto is_surrogate = [](uint32_t unit) { return (unit & 0xF800) == 0xD800; };
    constexpr ptrdiff_t block_bytes = 16;
    while (p != units_end) {
        // Eight units at a time while none is a surrogate; a block with one
        // goes unit by unit.
        auto const* const block_end = units_end - p >= block_bytes ? p + block_bytes : units_end;
        if (pending == 0 && block_end - p == block_bytes) {
            if (!has_surrogate_unit<big_endian>(p) && !has_surrogate_unit<big_endian>(p + 8)) {
                uint16_t units[8];
                std::memcpy(units, p, sizeof units);
                if ((std::endian::native == std::endian::big) != big_endian)
                    for (uint16_t& u : units) u = static_cast<uint16_t>(u >> 8 | u << 8);
                for (int i = 0; i < 8; ++i) o[i] = units[i];
                o += 8;
                p += block_bytes;
                continue;
            }
        }
        for (; p != block_end; p += 2) {
            uint32_t const unit = unit_at(p);
            if (pending == 0 && !is_surrogate(unit)) {
                *o++ = unit;
                continue;
            }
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

// A fallback of 0, or one out of range, is Windows 1252.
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
    if (code_page_of(code) != nullptr) {
        decode_code_page(code, in, in_end, out);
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
