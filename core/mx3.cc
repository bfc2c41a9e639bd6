/*
 * Absorbs the length and then the input as 64-bit words into a running state, taking 64-byte
 * blocks first, then single words, then a zero-padded tail, and finishes with mx3_mix.
 */
#include "core/mx3.h"

#include <cstring>

namespace {

constexpr unsigned long C = mx3_constant;

unsigned long load64(unsigned char const* p) {
    unsigned long v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Equals four mx3_mix_stream calls in the order a, b, c, d, with the independent work on the words
// grouped.
unsigned long mix_stream4(unsigned long h, unsigned long a, unsigned long b, unsigned long c, unsigned long d) {
    a *= C;
    b *= C;
    c *= C;
    d *= C;
    a ^= a >> 39;
    b ^= b >> 39;
    c ^= c >> 39;
    d ^= d >> 39;
    h += a * C;
    h *= C;
    h += b * C;
    h *= C;
    h += c * C;
    h *= C;
    h += d * C;
    h *= C;
    return h;
}

}  // namespace

unsigned long mx3_hash_bytes(void const* data, unsigned long n, unsigned long seed) {
    auto p = static_cast<unsigned char const*>(data);
    // Without the + 1, empty input with seed 0 would keep the state, and so the hash, at 0.
    unsigned long h = mx3_mix_stream(seed, n + 1);
    for (; n >= 64; n -= 64, p += 64) {
        h = mix_stream4(h, load64(p), load64(p + 8), load64(p + 16), load64(p + 24));
        h = mix_stream4(h, load64(p + 32), load64(p + 40), load64(p + 48), load64(p + 56));
    }
    for (; n >= 8; n -= 8, p += 8) h = mx3_mix_stream(h, load64(p));
    if (n == 0) return mx3_mix(h);
    unsigned long tail = 0;
    for (unsigned long i = 0; i < n; ++i) tail |= static_cast<unsigned long>(p[i]) << (8 * i);
    return mx3_mix(mx3_mix_stream(h, tail));
}
