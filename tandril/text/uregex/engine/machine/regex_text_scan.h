#pragma once
// Bulk scans of UTF-32 text for the places where a match can start: a
// literal, or a character in a few ranges. Each has a portable form and
// forms with SSE2 and AVX2 instructions; the default is the best one the
// processor runs, chosen once at run time.

#include <cstddef>

#include "tandril/text/uregex/engine/classes/char_class.h"

enum class regex_vector_level { portable, sse2, avx2 };

// The best level the processor runs.
regex_vector_level regex_best_vector_level();
// Whether the processor runs the level's instructions.
bool regex_vector_level_runs(regex_vector_level level);

// The first position in [from, to) where the whole literal (of length at
// least 1) stands, or to.
char32_t const* find_literal_utf32(char32_t const* from, char32_t const* to, char32_t const* literal, size_t length,
                                   regex_vector_level level = regex_best_vector_level());

// The first position in [from, to) whose unit lies in one of the ranges
// (at most regex_first_range_limit of them, over 32-bit values), or to.
char32_t const* find_in_ranges_utf32(char32_t const* from, char32_t const* to, code_point_range const* ranges,
                                     size_t count, regex_vector_level level = regex_best_vector_level());
// The same, where the next unit must also lie in one of the `next` ranges
// (at most regex_first_range_limit of them; none: any unit).
char32_t const* find_pair_in_ranges_utf32(char32_t const* from, char32_t const* to, code_point_range const* ranges,
                                          size_t count, code_point_range const* next, size_t next_count,
                                          regex_vector_level level = regex_best_vector_level());
