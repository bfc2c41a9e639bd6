/*
 * Turns a blob into a 512-bit fingerprint of its lines and measures how far apart two fingerprints
 * are. content_signature hashes each line and keeps the fullest buckets as bits, so the distance
 * functions need only XOR and bit counts, not the text. The order of the lines has no effect on
 * the result.
 */
#include "zgit/trees/blob_signature.h"

#include <algorithm>
#include <array>

#include "core/hash_bytes.h"

namespace zgit {

namespace {

constexpr int bucket_count = 512;

// Without the popcount instruction in the baseline target, std::popcount is
// a library call; comparing one signature against thousands wants it inline.
inline int bits_in(uint64_t x) {
    // Sums bits in place in fields of 2, 4 and 8 bits; the multiplication then adds the eight
    // bytes into the top one, where the maximum of 64 fits.
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

inline uint64_t pair_of(uint32_t const* words, int i) { return uint64_t(words[2 * i]) | uint64_t(words[2 * i + 1]) << 32; }

}  // namespace

int signature_bits(blob_signature const& s) {
    int n = 0;
    for (int i = 0; i < 8; ++i) n += bits_in(pair_of(s.words, i));
    return n;
}

blob_signature content_signature(substring data) {
    blob_signature out;
    if (data.empty()) return out;
    std::array<uint32_t, bucket_count> counts{};
    char const* line = data.begin;
    for (char const* p = data.begin;; ++p) {
        // The end of the data closes a line too, so "a\nb\n" counts three: "a", "b" and an empty
        // one.
        if (p == data.end || *p == '\n') {
            counts[hash_bytes_64(line, static_cast<unsigned long>(p - line)) & (bucket_count - 1)]++;
            if (p == data.end) break;
            line = p + 1;
        }
    }
    std::array<uint16_t, bucket_count> order;
    for (int i = 0; i < bucket_count; ++i) order[i] = static_cast<uint16_t>(i);
    // Ascending, so the upper half holds the 256 fullest buckets. On a tie the higher bucket
    // number is kept.
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return counts[a] < counts[b]; });
    for (int i = bucket_count / 2; i < bucket_count; ++i) {
        uint16_t const bucket = order[i];
        if (counts[bucket] == 0) continue;
        out.words[bucket / 32] |= 1u << (bucket % 32);
    }
    return out;
}

float signature_distance(blob_signature const& a, blob_signature const& b) {
    return signature_distance(a, signature_bits(a), b, signature_bits(b));
}

float signature_distance(blob_signature const& a, int a_bits, blob_signature const& b, int b_bits) {
    int const larger = std::max(a_bits, b_bits);
    if (larger == 0) return 0;
    int differing = 0;
    for (int i = 0; i < 8; ++i) differing += bits_in(pair_of(a.words, i) ^ pair_of(b.words, i));
    // Signatures of 3 and 2 bits with none in common differ in 5; cut to 3, that gives a distance
    // of 1.
    return static_cast<float>(std::min(differing, larger)) / static_cast<float>(larger);
}

}  // namespace zgit
