#include "tandril/text/token/storage/literal_scan.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/case_mapping.h"
#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_block.h"

namespace {

// Runs ahead of the scan whose headers are fetched early.
constexpr uint32_t prefetch_distance = 16;

// Runs are interned, so a text repeats the same few run objects (words,
// spaces, indentation). One scan remembers, by address, runs in which no
// match can start; meeting one again with no partial match live skips it
// unread.
class runs_without_start {
public:
    bool holds(TokenRun const* run) const { return slots_[slot(run)] == run; }
    void add(TokenRun const* run) { slots_[slot(run)] = run; }

private:
    static constexpr size_t count = 256;
    static size_t slot(TokenRun const* run) { return (reinterpret_cast<uintptr_t>(run) >> 3) % count; }
    TokenRun const* slots_[count] = {};
};

char32_t lowered(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    return static_cast<char32_t>(to_lower_non_ascii(c));
}

}  // namespace

literal_scan::literal_scan(std::u32string const& pattern, bool ignore_case)
    : ignore_case_(ignore_case), length_(pattern.size()) {
    for (size_t k = 0; k < length_; ++k) {
        char32_t const c = ignore_case ? lowered(pattern[k]) : pattern[k];
        uint64_t const bit = uint64_t(1) << k;
        if (c < 0x80) {
            ascii_masks_[c] |= bit;
            continue;
        }
        auto found = std::find_if(other_masks_.begin(), other_masks_.end(), [c](auto const& e) { return e.first == c; });
        if (found == other_masks_.end()) other_masks_.emplace_back(c, bit);
        else found->second |= bit;
    }
    if (ignore_case)
        for (char32_t c = U'A'; c <= U'Z'; ++c) ascii_masks_[c] = ascii_masks_[c + 0x20];
    first_ = ignore_case ? lowered(pattern[0]) : pattern[0];
    first_other_case_ = ignore_case && first_ >= U'a' && first_ <= U'z' ? first_ - 0x20 : first_;
}

uint32_t literal_scan::skip_to_start(char32_t const* characters, uint32_t i, uint32_t n) const {
#if defined(__SSE2__)
    // Eight at a time. Code points may use all 32 bits, so "above U+007F" is
    // a signed compare of values with the top bit flipped; without ignoring
    // case no value passes it.
    __m128i const first = _mm_set1_epi32(static_cast<int>(first_));
    __m128i const other_case = _mm_set1_epi32(static_cast<int>(first_other_case_));
    __m128i const top_bit = _mm_set1_epi32(INT32_MIN);
    __m128i const above = _mm_set1_epi32(ignore_case_ ? INT32_MIN + 0x7F : INT32_MAX);
    auto const hits = [&](char32_t const* p) {
        __m128i const c = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(c, first), _mm_cmpeq_epi32(c, other_case)),
                            _mm_cmpgt_epi32(_mm_xor_si128(c, top_bit), above));
    };
    for (; i + 8 <= n; i += 8)
        if (_mm_movemask_epi8(_mm_or_si128(hits(characters + i), hits(characters + i + 4)))) break;
#endif
    while (i < n && !may_start(characters[i])) ++i;
    return i;
}

uint64_t literal_scan::mask_of(char32_t c) const {
    if (c < 0x80) return ascii_masks_[c];
    // The Kelvin sign lowers to 'k'.
    if (ignore_case_ && (c = static_cast<char32_t>(to_lower_non_ascii(c))) < 0x80) return ascii_masks_[c];
    for (auto const& [character, mask] : other_masks_)
        if (character == c) return mask;
    return 0;
}

int64_t literal_scan::find(TokenStorage const& storage, int64_t from, int64_t to) const {
    to = std::clamp<int64_t>(to, 0, storage.size());
    from = std::clamp<int64_t>(from, 0, to);
    RunPosition const start = storage.locate(from);
    TokenBlock const* block = start.block;
    uint32_t run = start.run;
    uint32_t i = static_cast<uint32_t>(start.offset);
    int64_t run_start = from - start.offset;
    uint64_t const last = uint64_t(1) << (length_ - 1);
    uint64_t state = 0;
    runs_without_start skipped;
    while (block && run < block->run_count) {
        if (!state && i == 0) {
            // Runs known to hold no start go by in a tight loop that reads
            // only their pointers and lengths.
            uint32_t const count = block->run_count;
            for (TokenRun const* known; run < count; ++run) {
                known = block->runs[run];
                if (!skipped.holds(known) || run_start + known->length > to) break;
                run_start += known->length;
            }
            if (run == count) {
                run = count - 1;
                step_forward(&block, &run);
                continue;
            }
        }
        TokenRun const* r = block->runs[run];
        // Runs live apart on the heap; fetching ahead hides the wait for
        // the next ones.
        if (run + prefetch_distance < block->run_count) __builtin_prefetch(block->runs[run + prefetch_distance]);
        char32_t const* characters = r->characters();
        uint32_t const n = static_cast<uint32_t>(std::min<int64_t>(r->length, to - run_start));
        if (!state && i == 0 && n == r->length) {
            if (skipped.holds(r) || (i = skip_to_start(characters, 0, n)) == n) {
                skipped.add(r);
                i = n;
            }
        }
        while (i < n) {
            if (!state && (i = skip_to_start(characters, i, n)) == n) break;
            state = ((state << 1) | 1) & mask_of(characters[i++]);
            if (state & last) return run_start + i - static_cast<int64_t>(length_);
        }
        if (n < r->length) break;
        run_start += n;
        i = 0;
        step_forward(&block, &run);
    }
    return -1;
}
