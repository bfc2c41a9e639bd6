#pragma once
// MurmurHash2, the 32-bit hash whose values are stored in files (lookup keys
// of compiled tables), so it must never change.

unsigned int murmurhash2(void const* p, unsigned long n, unsigned int seed);

// The body over n / 4 whole words (n a byte count, a multiple of 4): starts
// from seed ^ n like murmurhash2, but has no tail step and no final mixing.
unsigned int murmurhash2_align4(unsigned int const* words, unsigned long n, unsigned int seed);

struct murmurhash2_hasher {
    unsigned int state = 0;

    // state = murmurhash2 of the bytes with the state as seed.
    void add(void const* p, unsigned long n) { state = murmurhash2(p, n, state); }
    void add_align4(unsigned int const* words, unsigned long n) { state = murmurhash2_align4(words, n, state); }
};
