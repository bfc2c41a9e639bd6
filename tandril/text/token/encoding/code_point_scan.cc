#include "tandril/text/token/encoding/code_point_scan.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

char32_t* find_code_point(char32_t* first, char32_t* last, char32_t c) {
#if defined(__SSE2__)
    __m128i const wanted = _mm_set1_epi32(static_cast<int>(c));
    for (; last - first >= 8; first += 8) {
        __m128i const a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(first)), wanted);
        __m128i const b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(first + 4)), wanted);
        if (_mm_movemask_epi8(_mm_or_si128(a, b))) break;
    }
#endif
    while (first != last && *first != c) ++first;
    return first;
}

std::size_t count_code_point(char32_t const* first, char32_t const* last, char32_t c) {
    std::size_t count = 0;
#if defined(__SSE2__)
    __m128i const wanted = _mm_set1_epi32(static_cast<int>(c));
    while (last - first >= 4) {
        // Each lane counts down by one per match; a run of at most 2^16
        // steps cannot overflow it before it is added up.
        std::ptrdiff_t const steps = std::min<std::ptrdiff_t>((last - first) / 4, std::ptrdiff_t{1} << 16);
        __m128i lanes = _mm_setzero_si128();
        for (std::ptrdiff_t i = 0; i < steps; ++i, first += 4)
            lanes = _mm_add_epi32(lanes, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(first)),
                                                         wanted));
        alignas(16) int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (int32_t sum : sums) count += static_cast<std::size_t>(-static_cast<int64_t>(sum));
    }
#endif
    for (; first != last; ++first) count += *first == c;
    return count;
}
