#pragma once
// Preparing two texts for the line diff: cutting them into lines, hashing
// and classifying the lines, and, for Myers, trimming the common head and
// tail and discarding the lines that cannot or need not match.

#include <cstdint>

#include "core/line_diff/diff_file.h"
#include "core/line_diff/diff_input.h"

namespace zgit {

// 0 on success; -1 on an allocation failure, leaving *pair empty.
int diff_prepare(diff_text text1, diff_text text2, diff_params params, diff_pair* pair);

// Expected line count from the first `sample` lines; 1 for an empty text.
int64_t diff_guess_lines(diff_text text, int64_t sample);
// 1 for n < 2, else the smallest b with 2^b >= n, at most 32.
unsigned diff_hash_bits(uint64_t n);
// Hashes the line at *cursor and moves *cursor past its newline (or to
// `end`).
uint64_t diff_hash_line(char const** cursor, char const* end, uint64_t flags);
bool diff_lines_equal(char const* line1, int64_t size1, char const* line2, int64_t size2, uint64_t flags);
// 1 for n <= 0, else doubles once per base-4 digit of n.
int64_t diff_sqrt_estimate(int64_t n);

// The bucket of a hash in a table of 2^bits buckets.
inline uint64_t diff_bucket(uint64_t hash, unsigned bits) {
    return (hash + (hash >> bits)) & ((uint64_t{1} << bits) - 1);
}

}  // namespace zgit
