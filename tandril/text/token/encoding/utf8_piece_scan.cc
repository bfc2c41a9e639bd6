#include "tandril/text/token/encoding/utf8_piece_scan.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tandril/text/token/encoding/well_formed_utf8.h"

utf8_piece scan_utf8_piece(char const* begin, char const* end) {
    auto const* p = reinterpret_cast<unsigned char const*>(begin);
    auto const* const e = reinterpret_cast<unsigned char const*>(end);
    utf8_piece piece;
    while (p != e) {
#if defined(__SSE2__)
        // Sixteen ASCII bytes at a time; each lane counts its line feeds up
        // to 255 blocks, then the lanes are added up.
        __m128i const lf = _mm_set1_epi8('\n');
        __m128i const cr = _mm_set1_epi8('\r');
        __m128i const zero = _mm_setzero_si128();
        while (e - p >= 16) {
            __m128i lanes = zero;
            __m128i crs = zero;
            int blocks = 0;
            for (; blocks < 255 && e - p >= 16; ++blocks, p += 16) {
                __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
                if (_mm_movemask_epi8(bytes)) break;
                lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
                crs = _mm_or_si128(crs, _mm_cmpeq_epi8(bytes, cr));
            }
            __m128i const sums = _mm_sad_epu8(lanes, zero);
            piece.line_feeds += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
            piece.carriage_return |= _mm_movemask_epi8(crs) != 0;
            piece.characters += 16 * static_cast<std::size_t>(blocks);
            if (blocks < 255) break;
        }
#endif
        for (; p != e && *p < 0x80; ++p) {
            piece.line_feeds += *p == '\n';
            piece.carriage_return |= *p == '\r';
            ++piece.characters;
        }
        for (; p != e && *p >= 0x80; ++piece.characters) {
            char32_t code_point;
            int const n = well_formed_sequence(p, e, &code_point);
            if (n == 0) {
                piece.end = reinterpret_cast<char const*>(p);
                return piece;
            }
            piece.non_ascii = true;
            p += n;
        }
    }
    piece.end = end;
    return piece;
}

bool is_unfinished_utf8(char const* begin, char const* end) {
    auto const* p = reinterpret_cast<unsigned char const*>(begin);
    long const present = end - begin;
    if (present == 0) return false;
    unsigned const lead = p[0];
    long const length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                      : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                                     : 0;
    if (present >= length) return false;
    for (long i = 1; i < present; ++i) {
        unsigned const min = i > 1 ? 0x80 : lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned const max = i > 1 ? 0xBF : lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (p[i] < min || p[i] > max) return false;
    }
    return true;
}
