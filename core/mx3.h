#pragma once
// The mx3 hash (version 3): the byte hash on processors without AES, and the
// one whose values are the same on every machine.

unsigned long mx3_hash_bytes(void const* p, unsigned long n, unsigned long seed);

inline constexpr unsigned long mx3_constant = 0xbea225f9eb34556d;

// The finaliser of mx3_hash_bytes. Inline, since hash tables of integer keys
// call it for every lookup.
inline unsigned long mx3_mix(unsigned long x) {
    x ^= x >> 32;
    x *= mx3_constant;
    x ^= x >> 29;
    x *= mx3_constant;
    x ^= x >> 32;
    x *= mx3_constant;
    x ^= x >> 29;
    return x;
}

// One stream step: absorbs the 64-bit value x into h.
inline unsigned long mx3_mix_stream(unsigned long h, unsigned long x) {
    x *= mx3_constant;
    x ^= x >> 39;
    h += x * mx3_constant;
    h *= mx3_constant;
    return h;
}

struct mx3_hasher {
    unsigned long state = 0;

    // state = mx3_hash_bytes(p, n, state).
    void add(void const* p, unsigned long n) { state = mx3_hash_bytes(p, n, state); }
};
