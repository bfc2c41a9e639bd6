#pragma once
// The compressed bitmaps of a split index's "link" extension: a bit count,
// a word count W, W big-endian 64-bit words and the position of the last
// run-length word. Each run-length word (run bit in bit 0, run length in
// bits 1-32, literal count in bits 33-63) is followed by its literal words.

#include <cstdint>
#include <vector>

namespace zgit {

// Checks the bitmap at `offset` within `size` bytes and counts the words it
// expands to, allocating nothing. Returns the offset after it, or 0 when it
// does not fit.
uint64_t measure_ewah_bitmap(unsigned char const* bytes, uint64_t offset, uint64_t size, uint64_t* expanded_words);

// Expands the bitmap into `words` (bit i is bit i % 64 of word i / 64).
// Returns the offset after it, or 0 when it does not fit or would expand to
// more than `max_words` words; that is known before anything is allocated.
uint64_t read_ewah_bitmap(unsigned char const* bytes, uint64_t offset, uint64_t size, uint64_t max_words,
                          std::vector<uint64_t>* words);

inline bool bitmap_bit(std::vector<uint64_t> const& words, uint64_t i) {
    return i / 64 < words.size() && (words[i / 64] >> (i % 64)) & 1;
}

}  // namespace zgit
