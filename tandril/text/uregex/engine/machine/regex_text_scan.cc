/*
 * Finds the first place in UTF-32 text where a literal stands, or where a unit lies in a set of
 * ranges, if asked with the next unit in a second set. The exported functions switch on the level
 * to a portable, SSE2 or AVX2 form; the forms agree on the position they return, so the level
 * decides speed alone. The vector forms test four or eight places at once while their loads stay
 * inside the text, then a unit-by-unit loop takes the rest. A search without a hit returns the end
 * pointer.
 */
#include "tandril/text/uregex/engine/machine/regex_text_scan.h"

#include <cstring>
#include <cwchar>

#include "tandril/text/uregex/engine/program/regex_start_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
// Where this stays undefined, the #if lines below read it as 0 and the portable forms remain.
#define REGEX_VECTOR_X86 1
#endif

namespace {

// Compares bytes for equality alone, so byte order plays no part. The caller makes sure that
// length units can be read at the place.
bool literal_at(char32_t const* at, char32_t const* literal, size_t length) {
    return std::memcmp(at, literal, length * sizeof(char32_t)) == 0;
}

bool in_ranges(char32_t c, code_point_range const* ranges, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // One unsigned comparison tests both ends, since a unit below the range wraps to a huge
        // offset. For [0x30, 0x3A), 0x39 gives 9 < 10 and is in, while 0x2F gives 0xFFFFFFFF and
        // is out. An empty range has width 0 and takes nothing.
        if (c - ranges[i].first < ranges[i].second - ranges[i].first) return true;
    }
    return false;
}

// Jumps from one occurrence of the literal's first unit to the next and compares the whole literal
// there.
char32_t const* find_literal_portable(char32_t const* from, char32_t const* to, char32_t const* literal,
                                      size_t length) {
    // Must come before last is computed, which would otherwise point before the start of the text.
    if (static_cast<size_t>(to - from) < length) return to;
    // The C library's wide search; wchar_t is 32 bits here.
    static_assert(sizeof(wchar_t) == 4);
    char32_t const* last = to - length;  // the last place the literal fits
    for (char32_t const* at = from; at <= last;) {
        // The count covers just the places from at to last, so a hit has room for the whole
        // literal. With 10 units and a literal of 3, last is from + 7 and the first call looks at
        // 8 places.
        auto const* found = reinterpret_cast<char32_t const*>(std::wmemchr(reinterpret_cast<wchar_t const*>(at),
                                                                           static_cast<wchar_t>(literal[0]),
                                                                           static_cast<size_t>(last - at) + 1));
        if (!found) return to;
        if (literal_at(found, literal, length)) return found;
        // Moves on by one unit, not by the literal's length, since occurrences may overlap a
        // failed candidate.
        at = found + 1;
    }
    return to;
}

// With a second set of ranges (pair_count above 0), the next unit must lie
// in one of those too, so a place needs a unit after it.
struct range_sets {
    code_point_range const* ranges;
    size_t count;
    code_point_range const* pair;
    size_t pair_count;
};

// Serves as the portable search and also finishes the tail that the vector forms leave.
char32_t const* find_in_ranges_portable(char32_t const* from, char32_t const* to, range_sets const& sets) {
    for (char32_t const* at = from; at < to; ++at) {
        if (!in_ranges(*at, sets.ranges, sets.count)) continue;
        if (sets.pair_count == 0) return at;
        // The bound is tested before the next unit is read; the last unit of the text has no
        // successor and cannot start a pair.
        if (at + 1 < to && in_ranges(at[1], sets.pair, sets.pair_count)) return at;
    }
    return to;
}

#if REGEX_VECTOR_X86

// The vector forms compare the literal's first and last units at each
// of a block of places, then the whole literal where both agree.
char32_t const* find_literal_sse2(char32_t const* from, char32_t const* to, char32_t const* literal, size_t length) {
    if (static_cast<size_t>(to - from) < length) return to;
    char32_t const* last = to - length;
    __m128i const first = _mm_set1_epi32(static_cast<int>(literal[0]));
    __m128i const final = _mm_set1_epi32(static_cast<int>(literal[length - 1]));
    char32_t const* at = from;
    // All four places must be at most last, which also keeps the load at the literal's final unit
    // inside the text. With 10 units and a literal of 3, the block at 4 loads units 6 to 9 there,
    // and unit 9 is the last.
    for (; at + 4 <= last + 1; at += 4) {
        __m128i const a = _mm_loadu_si128(reinterpret_cast<__m128i const*>(at));
        __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(at + length - 1));
        __m128i const both = _mm_and_si128(_mm_cmpeq_epi32(a, first), _mm_cmpeq_epi32(b, final));
        // The mask has one bit for a place, the lowest for the earliest. Clearing the lowest set
        // bit after a failed comparison tries the candidates in text order, so the first match is
        // the one returned.
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(both))); mask; mask &= mask - 1) {
            char32_t const* candidate = at + __builtin_ctz(mask);
            if (literal_at(candidate, literal, length)) return candidate;
        }
    }
    // At most three places are left, too few for a block.
    for (; at <= last; ++at) {
        if (literal_at(at, literal, length)) return at;
    }
    return to;
}

// The target attribute lets this function use AVX2 without building the whole file for it, so it
// may run only on a processor that has AVX2.
__attribute__((target("avx2"))) char32_t const* find_literal_avx2(char32_t const* from, char32_t const* to,
                                                                  char32_t const* literal, size_t length) {
    if (static_cast<size_t>(to - from) < length) return to;
    char32_t const* last = to - length;
    __m256i const first = _mm256_set1_epi32(static_cast<int>(literal[0]));
    __m256i const final = _mm256_set1_epi32(static_cast<int>(literal[length - 1]));
    char32_t const* at = from;
    // The same bound as in the SSE2 form with eight places, which leaves at most seven for the
    // loop after it.
    for (; at + 8 <= last + 1; at += 8) {
        __m256i const a = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(at));
        __m256i const b = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(at + length - 1));
        __m256i const both = _mm256_and_si256(_mm256_cmpeq_epi32(a, first), _mm256_cmpeq_epi32(b, final));
        for (unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(both))); mask;
             mask &= mask - 1) {
            char32_t const* candidate = at + __builtin_ctz(mask);
            if (literal_at(candidate, literal, length)) return candidate;
        }
    }
    for (; at <= last; ++at) {
        if (literal_at(at, literal, length)) return at;
    }
    return to;
}

// A unit c lies in [lo, hi) when c - lo < hi - lo unsigned; the signed
// comparison sees that with both sides' top bit flipped.
struct sse2_ranges {
    __m128i lows[regex_first_range_limit];
    __m128i widths[regex_first_range_limit];
    size_t count;

    // Spreads each range over all lanes once, ahead of the scan. Entries past n stay unset, and
    // hits reads none of them.
    sse2_ranges(code_point_range const* ranges, size_t n) : count(n) {
        for (size_t i = 0; i < n; ++i) {
            lows[i] = _mm_set1_epi32(static_cast<int>(ranges[i].first));
            // The width is stored with its top bit already flipped. For [0x30, 0x3A) it is
            // 0x8000000A; the unit 0x35 has offset 5, flipped 0x80000005, which is smaller as a
            // signed number, so it hits. The unit 0x2F flips to 0x7FFFFFFF, the largest signed
            // value, and misses.
            widths[i] = _mm_set1_epi32(static_cast<int>((ranges[i].second - ranges[i].first) ^ 0x80000000u));
        }
    }
    // Reads four units from at and sets a lane to all ones where its unit lies in some range. With
    // no ranges the result is all zeros.
    __m128i hits(char32_t const* at) const {
        __m128i const flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
        __m128i const units = _mm_loadu_si128(reinterpret_cast<__m128i const*>(at));
        __m128i hit = _mm_setzero_si128();
        for (size_t i = 0; i < count; ++i) {
            __m128i const offset = _mm_xor_si128(_mm_sub_epi32(units, lows[i]), flip);
            hit = _mm_or_si128(hit, _mm_cmpgt_epi32(widths[i], offset));
        }
        return hit;
    }
};

char32_t const* find_in_ranges_sse2(char32_t const* from, char32_t const* to, range_sets const& sets) {
    sse2_ranges const first(sets.ranges, sets.count), second(sets.pair, sets.pair_count);
    // A pair test loads its second block one unit further on, so the loop bound needs one more
    // unit.
    size_t const extra = sets.pair_count ? 1 : 0;
    char32_t const* at = from;
    for (; at + 4 + extra <= to; at += 4) {
        __m128i hit = first.hits(at);
        // Lane i of the second load is the unit after place i, so the AND keeps the places where
        // both units fit.
        if (extra) hit = _mm_and_si128(hit, second.hits(at + 1));
        if (int const mask = _mm_movemask_ps(_mm_castsi128_ps(hit)))
            return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
    // With 9 units and a second set, blocks run at 0 and 4, and place 8 comes here, where it is
    // refused for want of a next unit.
    return find_in_ranges_portable(at, to, sets);
}

// The eight-lane counterpart of sse2_ranges. Its members carry the target attribute themselves, as
// they use AVX2 instructions.
struct avx2_ranges {
    __m256i lows[regex_first_range_limit];
    __m256i widths[regex_first_range_limit];
    size_t count;

    __attribute__((target("avx2"))) avx2_ranges(code_point_range const* ranges, size_t n) : count(n) {
        for (size_t i = 0; i < n; ++i) {
            lows[i] = _mm256_set1_epi32(static_cast<int>(ranges[i].first));
            widths[i] = _mm256_set1_epi32(static_cast<int>((ranges[i].second - ranges[i].first) ^ 0x80000000u));
        }
    }
    __attribute__((target("avx2"))) __m256i hits(char32_t const* at) const {
        __m256i const flip = _mm256_set1_epi32(static_cast<int>(0x80000000u));
        __m256i const units = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(at));
        __m256i hit = _mm256_setzero_si256();
        for (size_t i = 0; i < count; ++i) {
            __m256i const offset = _mm256_xor_si256(_mm256_sub_epi32(units, lows[i]), flip);
            hit = _mm256_or_si256(hit, _mm256_cmpgt_epi32(widths[i], offset));
        }
        return hit;
    }
};

__attribute__((target("avx2"))) char32_t const* find_in_ranges_avx2(char32_t const* from, char32_t const* to,
                                                                    range_sets const& sets) {
    avx2_ranges const first(sets.ranges, sets.count), second(sets.pair, sets.pair_count);
    size_t const extra = sets.pair_count ? 1 : 0;
    char32_t const* at = from;
    // Eight places in a block, and again one unit more when the next unit is tested too.
    for (; at + 8 + extra <= to; at += 8) {
        __m256i hit = first.hits(at);
        if (extra) hit = _mm256_and_si256(hit, second.hits(at + 1));
        if (int const mask = _mm256_movemask_ps(_mm256_castsi256_ps(hit))) {
            return at + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
    return find_in_ranges_portable(at, to, sets);
}

#endif

}  // namespace

bool regex_vector_level_runs(regex_vector_level level) {
    switch (level) {
        case regex_vector_level::portable: return true;
#if REGEX_VECTOR_X86
        case regex_vector_level::sse2: return true;  // every x86-64 processor
        // Asks the processor at run time, since the build alone does not tell whether AVX2 is
        // there.
        case regex_vector_level::avx2: return __builtin_cpu_supports("avx2");
#else
        default: return false;
#endif
    }
    return false;
}

regex_vector_level regex_best_vector_level() {
    // A function-local static is initialized once, even with several threads, so later calls just
    // read the answer. The levels are tried from the widest down.
    static regex_vector_level const best = regex_vector_level_runs(regex_vector_level::avx2) ? regex_vector_level::avx2
                                           : regex_vector_level_runs(regex_vector_level::sse2)
                                               ? regex_vector_level::sse2
                                               : regex_vector_level::portable;
    return best;
}

// The level is not checked here: a caller that names one itself must first know from
// regex_vector_level_runs that it runs. Without the x86 forms, every level ends in the portable
// search.
char32_t const* find_literal_utf32(char32_t const* from, char32_t const* to, char32_t const* literal, size_t length,
                                   regex_vector_level level) {
    switch (level) {
#if REGEX_VECTOR_X86
        case regex_vector_level::avx2: return find_literal_avx2(from, to, literal, length);
        case regex_vector_level::sse2: return find_literal_sse2(from, to, literal, length);
#endif
        default: return find_literal_portable(from, to, literal, length);
    }
}

char32_t const* find_in_ranges_utf32(char32_t const* from, char32_t const* to, code_point_range const* ranges,
                                     size_t count, regex_vector_level level) {
    // A pair count of 0 turns the test of the next unit off, so the last unit of the text can
    // match as well.
    return find_pair_in_ranges_utf32(from, to, ranges, count, nullptr, 0, level);
}

char32_t const* find_pair_in_ranges_utf32(char32_t const* from, char32_t const* to, code_point_range const* ranges,
                                          size_t count, code_point_range const* next, size_t next_count,
                                          regex_vector_level level) {
    range_sets const sets{ranges, count, next, next_count};
    switch (level) {
#if REGEX_VECTOR_X86
        case regex_vector_level::avx2: return find_in_ranges_avx2(from, to, sets);
        case regex_vector_level::sse2: return find_in_ranges_sse2(from, to, sets);
#endif
        default: return find_in_ranges_portable(from, to, sets);
    }
}
