/*
 * Measures and expands run-length compressed bitmaps. Both public functions walk the same chain,
 * in which each run-length word tells how many literal words to pass to reach the next one.
 * read_ewah_bitmap measures first, so its own loop needs no bounds checks.
 */
#include "zgit/index/ewah_bitmap.h"

#include "zgit/index/big_endian.h"

namespace zgit {

namespace {

// For the word 0x200000005 these three give bit 1, run length 2 and literal count 1: two words of
// all ones, then one word copied as stored.
uint64_t run_bit(uint64_t word) { return word & 1; }
uint64_t run_length(uint64_t word) { return (word >> 1) & 0xFFFFFFFFu; }
uint64_t literal_count(uint64_t word) { return word >> 33; }

// The word area of a bitmap: where its words start and how many there are;
// false when the header or the words pass `size`.
bool word_area(unsigned char const* bytes, uint64_t offset, uint64_t size, uint64_t* first, uint64_t* count) {
    // The first test keeps the subtraction in the second from wrapping.
    if (offset > size || size - offset < 8) return false;
    *count = read_be32(bytes + offset + 4);
    *first = offset + 8;
    // The words and the 4-byte position after them.
    return (size - *first) / 8 >= *count && size - *first - *count * 8 >= 4;
}

}  // namespace

uint64_t measure_ewah_bitmap(unsigned char const* bytes, uint64_t offset, uint64_t size, uint64_t* expanded_words) {
    uint64_t first = 0;
    uint64_t count = 0;
    if (!word_area(bytes, offset, size, &first, &count)) return 0;
    uint64_t total = 0;
    for (uint64_t i = 0; i < count;) {
        uint64_t const word = read_be64(bytes + first + 8 * i);
        uint64_t const literals = literal_count(word);
        // i is below count, so this cannot wrap; the literals must fit in the words after this
        // one.
        if (literals > count - i - 1) return 0;
        // Cannot overflow: there are fewer than 2^32 words and each adds less than 2^32 to a run.
        total += run_length(word) + literals;
        i += 1 + literals;
    }
    *expanded_words = total;
    return first + count * 8 + 4;
}

// Appends to whatever `words` holds, and leaves it untouched when it returns 0.
uint64_t read_ewah_bitmap(unsigned char const* bytes, uint64_t offset, uint64_t size, uint64_t max_words,
                          std::vector<uint64_t>* words) {
    uint64_t expanded = 0;
    uint64_t const after = measure_ewah_bitmap(bytes, offset, size, &expanded);
    if (after == 0 || expanded > max_words) return 0;
    uint64_t const first = offset + 8;
    uint64_t const count = read_be32(bytes + offset + 4);
    words->reserve(words->size() + expanded);
    for (uint64_t i = 0; i < count;) {
        uint64_t const word = read_be64(bytes + first + 8 * i);
        words->insert(words->end(), run_length(word), run_bit(word) ? ~uint64_t(0) : 0);
        uint64_t const literals = literal_count(word);
        for (uint64_t l = 1; l <= literals; ++l) words->push_back(read_be64(bytes + first + 8 * (i + l)));
        i += 1 + literals;
    }
    return after;
}

}  // namespace zgit
