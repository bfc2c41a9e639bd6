#pragma once
// The AES-based 64-bit hash: every 16 bytes of input go through one AES
// decryption round. It runs on the AES instructions when the processor has
// them and on the portable round steps otherwise, with the same values.

#include "core/aes_round.h"

struct ahash_seed {
    block128 enc;
    block128 sum;
    block128 key;
    constexpr ahash_seed()
        : enc{0xf1ee546dd3574251, 0x77aea224e3c755a5},
          sum{0xe56fae705b0eabf6, 0xbeb5667d6b17ce40},
          key{0x1481fa1d8859e9a7, 0xc91bc45988d09be5} {}
};

class ahash_hasher {
public:
    explicit ahash_hasher(ahash_seed const& seed) : enc(seed.enc), sum(seed.sum), key(seed.key) {}

    // Absorbs the value whose lane 0 is 0 and lane 1 is x.
    void add(unsigned long x);
    void add(block128 v);
    // Absorbs n, then the bytes, 16 at a time (short inputs in one step).
    void add(void const* p, unsigned long n);
    unsigned long end() const;

private:
    block128 enc;
    block128 sum;
    block128 key;
};

// ahash_hasher from a fresh ahash_seed, add(p, n), end().
unsigned long ahash_hash_bytes(void const* p, unsigned long n);
// ahash_hasher from a fresh ahash_seed, add(x), add(p, n), end(): one call
// for the short keys interning hashes by the million.
unsigned long ahash_hash_value_and_bytes(unsigned long x, void const* p, unsigned long n);
