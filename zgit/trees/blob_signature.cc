#include "zgit/trees/blob_signature.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/hash_bytes.h"

namespace zgit {

namespace {

constexpr int bucket_count = 512;

int popcount(blob_signature const& s) {
    int n = 0;
    for (uint32_t w : s.words) n += std::popcount(w);
    return n;
}

}  // namespace

blob_signature content_signature(substring data) {
    blob_signature out;
    if (data.empty()) return out;
    std::array<uint32_t, bucket_count> counts{};
    char const* line = data.begin;
    for (char const* p = data.begin;; ++p) {
        if (p == data.end || *p == '\n') {
            counts[hash_bytes_64(line, static_cast<unsigned long>(p - line)) & (bucket_count - 1)]++;
            if (p == data.end) break;
            line = p + 1;
        }
    }
    std::array<uint16_t, bucket_count> order;
    for (int i = 0; i < bucket_count; ++i) order[i] = static_cast<uint16_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return counts[a] < counts[b]; });
    for (int i = bucket_count / 2; i < bucket_count; ++i) {
        uint16_t const bucket = order[i];
        if (counts[bucket] == 0) continue;
        out.words[bucket / 32] |= 1u << (bucket % 32);
    }
    return out;
}

float signature_distance(blob_signature const& a, blob_signature const& b) {
    int const larger = std::max(popcount(a), popcount(b));
    if (larger == 0) return 0;
    blob_signature x;
    for (int i = 0; i < 16; ++i) x.words[i] = a.words[i] ^ b.words[i];
    return static_cast<float>(std::min(popcount(x), larger)) / static_cast<float>(larger);
}

}  // namespace zgit
