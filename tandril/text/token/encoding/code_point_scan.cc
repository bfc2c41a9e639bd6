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
    auto matches = [&](char32_t const* at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(at)), wanted);
    };
    while (last - first >= 16) {
        // Four vectors a step, each counted in lanes of its own so that the
        // additions do not wait on each other. Each lane counts down by one
        // per match; a run of at most 2^16 steps cannot overflow it before
        // it is added up.
        std::ptrdiff_t const steps = std::min<std::ptrdiff_t>((last - first) / 16, std::ptrdiff_t{1} << 16);
        __m128i a = _mm_setzero_si128(), b = a, d = a, e = a;
        for (std::ptrdiff_t i = 0; i < steps; ++i, first += 16) {
            a = _mm_add_epi32(a, matches(first));
            b = _mm_add_epi32(b, matches(first + 4));
            d = _mm_add_epi32(d, matches(first + 8));
            e = _mm_add_epi32(e, matches(first + 12));
        }
        alignas(16) int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_add_epi32(_mm_add_epi32(a, b), _mm_add_epi32(d, e)));
        for (int32_t sum : sums) count += static_cast<std::size_t>(-static_cast<int64_t>(sum));
    }
#endif
    for (; first != last; ++first) count += *first == c;
    return count;
}
