#include "tandril/text/token/storage/literal_scan.h"

#include <algorithm>

#include "core/case_mapping.h"
#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_block.h"

namespace {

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
}

uint64_t literal_scan::mask_of(char32_t c) const {
    if (c < 0x80) return ascii_masks_[c];
    // The Kelvin sign lowers to 'k'.
    if (ignore_case_ && (c = static_cast<char32_t>(to_lower_non_ascii(c))) < 0x80) return ascii_masks_[c];
    for (auto const& [character, mask] : other_masks_)
        if (character == c) return mask;
    return 0;
}

int64_t literal_scan::find(TokenStorage const& storage, int64_t from) const {
    from = std::clamp<int64_t>(from, 0, storage.size());
    RunPosition const start = storage.locate(from);
    TokenBlock const* block = start.block;
    uint32_t run = start.run;
    uint32_t offset = static_cast<uint32_t>(start.offset);
    uint64_t const last = uint64_t(1) << (length_ - 1);
    uint64_t state = 0;
    int64_t position = from;
    while (block && run < block->run_count) {
        TokenRun const* r = block->runs[run];
        char32_t const* characters = r->characters();
        for (uint32_t i = offset; i < r->length; ++i) {
            state = ((state << 1) | 1) & mask_of(characters[i]);
            ++position;
            if (state & last) return position - static_cast<int64_t>(length_);
        }
        offset = 0;
        step_forward(&block, &run);
    }
    return -1;
}
