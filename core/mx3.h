#pragma once
// The mx3 hash (version 3): the byte hash on processors without AES, and the
// one whose values are the same on every machine.

unsigned long mx3_hash_bytes(void const* p, unsigned long n, unsigned long seed);

// The finaliser of mx3_hash_bytes.
unsigned long mx3_mix(unsigned long x);

// One stream step: absorbs the 64-bit value x into h.
unsigned long mx3_mix_stream(unsigned long h, unsigned long x);

struct mx3_hasher {
    unsigned long state = 0;

    // state = mx3_hash_bytes(p, n, state).
    void add(void const* p, unsigned long n) { state = mx3_hash_bytes(p, n, state); }
};
