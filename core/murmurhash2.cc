/*
 * Mixes the input four bytes at a time into a state that starts as seed ^ length, then folds in
 * the tail bytes and scrambles the result. The word-only variant returns the bare state, so its
 * values are not interchangeable with the byte version's.
 */
#include "core/murmurhash2.h"

#include <cstring>

namespace {

constexpr unsigned int m = 0x5bd1e995;

unsigned int mix_word(unsigned int h, unsigned int k) {
    k *= m;
    k ^= k >> 24;
    k *= m;
    h *= m;
    return h ^ k;
}

}  // namespace

unsigned int murmurhash2(void const* data, unsigned long n, unsigned int seed) {
    auto p = static_cast<unsigned char const*>(data);
    // The length enters truncated to 32 bits, as in the original.
    unsigned int h = seed ^ static_cast<unsigned int>(n);
    for (; n >= 4; n -= 4, p += 4) {
        // Assembled low byte first, so neither alignment nor the machine's byte order matters: 01
        // 02 03 04 gives 0x04030201.
        unsigned int k = static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8 |
                         static_cast<unsigned int>(p[2]) << 16 | static_cast<unsigned int>(p[3]) << 24;
        h = mix_word(h, k);
    }
    // 7 bytes leave n at 3 here, and the cases fall through to the lower bytes.
    switch (n) {
    case 3:
        h ^= static_cast<unsigned int>(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<unsigned int>(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= p[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

unsigned int murmurhash2_align4(unsigned int const* words, unsigned long n, unsigned int seed) {
    unsigned int h = seed ^ static_cast<unsigned int>(n);
    for (unsigned long i = 0; i < n / 4; ++i) h = mix_word(h, words[i]);
    return h;
}
