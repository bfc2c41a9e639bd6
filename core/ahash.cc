/*
 * Hashes values and byte ranges to 64 bits by absorbing 16-byte blocks into two running states:
 * `enc` goes through an AES decryption round, `sum` is byte-swapped and added to. The key comes in
 * only at the end, when both states are mixed into the result. The work exists twice, on the
 * portable round steps and on x86 AES instructions, and cpu_has_aes() picks one at run time. Both
 * forms compute the same number, so a change to one needs the matching change in the other.
 */
#include "core/ahash.h"

#include <cstring>

#include "core/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define AHASH_HAS_AES_PATH 1
// Lets these functions use AES instructions even if the rest of the build does not target them, so
// they may be called only after cpu_has_aes() has returned true.
#define AHASH_TARGET __attribute__((target("aes,sse4.1")))
#endif

namespace {

template <class T>
T load(unsigned char const* p) {
    // Copied with memcpy because p may have any alignment.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// An input of at most 16 bytes as one value; the loads overlap.
__attribute__((always_inline)) inline block128 short_input(unsigned char const* p, unsigned long n) {
    // For n = 11 the lanes hold bytes 3 to 10 and 0 to 7, so nothing outside the input is read.
    if (n >= 9) return {load<unsigned long>(p + n - 8), load<unsigned long>(p)};
    if (n >= 4) return {load<unsigned int>(p + n - 4), load<unsigned int>(p)};
    if (n >= 2) return {load<unsigned short>(p + n - 2), load<unsigned short>(p)};
    if (n == 1) return {p[0], p[0]};
    // p is not read here. A single zero byte gives the same value as no bytes; the length absorbed
    // beforehand tells the two apart.
    return {0, 0};
}

// The portable form, on the round steps of aes_round.h.

block128 rev64_add(block128 a, block128 b) {
    // The swap makes the sum depend on the order of the values, which plain addition would not.
    return {__builtin_bswap64(a.lane0) + b.lane0, __builtin_bswap64(a.lane1) + b.lane1};
}

void soft_absorb(block128& enc, block128& sum, block128 v) {
    enc = aes_dec_step(enc, v);
    sum = rev64_add(sum, v);
}

void soft_absorb_bytes(block128& enc, block128& sum, void const* data, unsigned long n) {
    auto p = static_cast<unsigned char const*>(data);
    soft_absorb(enc, sum, {0, n});
    if (n <= 16) {
        soft_absorb(enc, sum, short_input(p, n));
        return;
    }
    // The last 16 bytes are left to the load after the loop, which may overlap the block before
    // it. For n = 40 the loop takes offsets 0 and 16, and the final load starts at 24. Inputs of
    // 16 bytes or fewer must have returned already, or n - 16 would wrap around.
    for (unsigned long off = 0; off < n - 16; off += 16) soft_absorb(enc, sum, load<block128>(p + off));
    soft_absorb(enc, sum, load<block128>(p + n - 16));
}

unsigned long soft_finish(block128 enc, block128 sum, block128 key) {
    block128 c = aes_enc_step(enc, sum);
    // c is used twice, first mixed with the key and then with the outcome of that round; only the
    // low lane is returned.
    return aes_dec_step(aes_dec_step(key, c), c).lane0;
}

#ifdef AHASH_HAS_AES_PATH

// The x86 instructions add the round key last, the steps above add it first:
// dec(a, b) is AESDEC(a ^ b, 0) and enc(a, b) is AESENC(a ^ b, 0). In a run
// of absorptions the xor moves off the dependency chain: with f = enc ^ v1,
// each further value is f = AESDEC(f, v), and enc = AESDEC(f, 0) at the end.

AHASH_TARGET inline __m128i to_vector(block128 v) { return _mm_load_si128(reinterpret_cast<__m128i const*>(&v)); }
AHASH_TARGET inline block128 to_block(__m128i v) {
    block128 b;
    _mm_store_si128(reinterpret_cast<__m128i*>(&b), v);
    return b;
}

AHASH_TARGET inline __m128i rev64_add(__m128i sum, __m128i v) {
    // _mm_set_epi8 lists the highest byte first, so this mask reverses bytes 0 to 7 and bytes 8 to
    // 15 separately, as __builtin_bswap64 does for each lane.
    __m128i const rev64 = _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    return _mm_add_epi64(_mm_shuffle_epi8(sum, rev64), v);
}

// One value into a run whose enc is still xored with the previous value.
AHASH_TARGET inline void absorb_folded(__m128i& folded, __m128i& sum, __m128i v) {
    folded = _mm_aesdec_si128(folded, v);
    sum = rev64_add(sum, v);
}

AHASH_TARGET inline void absorb(__m128i& e, __m128i& sum, __m128i v) {
    e = _mm_aesdec_si128(_mm_xor_si128(e, v), _mm_setzero_si128());
    sum = rev64_add(sum, v);
}

AHASH_TARGET inline void absorb_bytes(__m128i& e, __m128i& sum, void const* data, unsigned long n) {
    auto p = static_cast<unsigned char const*>(data);
    // The length goes in the high lane, matching {0, n} in the portable form.
    __m128i const length = _mm_set_epi64x(static_cast<long long>(n), 0);
    __m128i folded = _mm_xor_si128(e, length);
    sum = rev64_add(sum, length);
    if (n <= 16) {
        block128 v = short_input(p, n);  // through registers: a memory round trip stalls
        absorb_folded(folded, sum, _mm_set_epi64x(static_cast<long long>(v.lane1), static_cast<long long>(v.lane0)));
    } else {
        for (unsigned long off = 0; off < n - 16; off += 16)
            absorb_folded(folded, sum, _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + off)));
        absorb_folded(folded, sum, _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + n - 16)));
    }
    // Closes the run: until this round the last value has only been xored in.
    e = _mm_aesdec_si128(folded, _mm_setzero_si128());
}

// c = enc(e, sum); dec(dec(key, c), c), the inner xor folded the same way.
AHASH_TARGET inline unsigned long finish(__m128i e, __m128i sum, __m128i key) {
    __m128i c = _mm_aesenc_si128(_mm_xor_si128(e, sum), _mm_setzero_si128());
    __m128i r = _mm_aesdec_si128(_mm_aesdec_si128(_mm_xor_si128(key, c), c), _mm_setzero_si128());
    return static_cast<unsigned long>(_mm_cvtsi128_si64(r));
}

AHASH_TARGET void aes_absorb(block128& e, block128& sum, block128 v) {
    __m128i ev = to_vector(e), sv = to_vector(sum);
    absorb(ev, sv, to_vector(v));
    e = to_block(ev);
    sum = to_block(sv);
}

AHASH_TARGET void aes_absorb_bytes(block128& e, block128& sum, void const* p, unsigned long n) {
    __m128i ev = to_vector(e), sv = to_vector(sum);
    absorb_bytes(ev, sv, p, n);
    e = to_block(ev);
    sum = to_block(sv);
}

AHASH_TARGET unsigned long aes_finish(block128 e, block128 sum, block128 key) {
    return finish(to_vector(e), to_vector(sum), to_vector(key));
}

// Keeps both states in vector registers from seed to result, where separate hasher calls would
// load and store them each time.
AHASH_TARGET unsigned long aes_hash_bytes(ahash_seed const& seed, void const* p, unsigned long n) {
    __m128i e = to_vector(seed.enc), sum = to_vector(seed.sum);
    absorb_bytes(e, sum, p, n);
    return finish(e, sum, to_vector(seed.key));
}

AHASH_TARGET unsigned long aes_hash_value_and_bytes(ahash_seed const& seed, unsigned long x, void const* p,
                                                    unsigned long n) {
    __m128i e = to_vector(seed.enc), sum = to_vector(seed.sum);
    // The high lane again, as ahash_hasher::add(x) absorbs {0, x}.
    absorb(e, sum, _mm_set_epi64x(static_cast<long long>(x), 0));
    absorb_bytes(e, sum, p, n);
    return finish(e, sum, to_vector(seed.key));
}

#endif

// A compile-time constant, so the two free functions give equal input the same hash in each run of
// a build.
constexpr ahash_seed default_seed;

}  // namespace

void ahash_hasher::add(unsigned long x) { add(block128{0, x}); }

void ahash_hasher::add(block128 v) {
#ifdef AHASH_HAS_AES_PATH
    if (cpu_has_aes()) return aes_absorb(enc, sum, v);
#endif
    soft_absorb(enc, sum, v);
}

// Each call absorbs its own length first, so adding "ab" and then "c" is not the same as adding
// "abc".
void ahash_hasher::add(void const* p, unsigned long n) {
#ifdef AHASH_HAS_AES_PATH
    if (cpu_has_aes()) return aes_absorb_bytes(enc, sum, p, n);
#endif
    soft_absorb_bytes(enc, sum, p, n);
}

// Works on copies of the states, so more can be added afterwards and end() called again.
unsigned long ahash_hasher::end() const {
#ifdef AHASH_HAS_AES_PATH
    if (cpu_has_aes()) return aes_finish(enc, sum, key);
#endif
    return soft_finish(enc, sum, key);
}

unsigned long ahash_hash_value_and_bytes(unsigned long x, void const* p, unsigned long n) {
#ifdef AHASH_HAS_AES_PATH
    if (cpu_has_aes()) return aes_hash_value_and_bytes(default_seed, x, p, n);
#endif
    // The value must go in before the bytes, the order aes_hash_value_and_bytes() uses.
    ahash_hasher hasher(default_seed);
    hasher.add(x);
    hasher.add(p, n);
    return hasher.end();
}

unsigned long ahash_hash_bytes(void const* p, unsigned long n) {
#ifdef AHASH_HAS_AES_PATH
    if (cpu_has_aes()) return aes_hash_bytes(default_seed, p, n);
#endif
    ahash_hasher hasher(default_seed);
    hasher.add(p, n);
    return hasher.end();
}
