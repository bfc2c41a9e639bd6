#pragma once
// The bit-parallel (shift-and) scan for a literal of 1 to 63 characters over
// a storage's characters: one 64-bit state word, bit k set when the first
// k + 1 pattern characters end at the current character. The text is read
// in place and, ignoring case, lowered one character at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tandril/text/token/storage/token_storage.h"

inline constexpr size_t literal_scan_max_length = 63;

class literal_scan {
public:
    // The pattern must have 1 to literal_scan_max_length characters.
    literal_scan(std::u32string const& pattern, bool ignore_case);

    size_t length() const { return length_; }

    // The start of the first match that begins at or after `from`, -1 when
    // there is none. Scanning on from a match's end finds the matches that
    // do not overlap it.
    int64_t find(TokenStorage const& storage, int64_t from) const { return find(storage, from, storage.size()); }
    // The same for matches that end at or before `to`.
    int64_t find(TokenStorage const& storage, int64_t from, int64_t to) const;

private:
    // Bit k set where pattern character k equals c (c lowered when case is
    // ignored).
    uint64_t mask_of(char32_t c) const;
    // Whether a match may start at c: a cheaper test than the mask, for
    // skipping text while no partial match is live.
    bool may_start(char32_t c) const { return (c == first_) | (c == first_other_case_) | (ignore_case_ & (c >= 0x80)); }
    // The first index in [i, n) where a match may start, n when none.
    uint32_t skip_to_start(char32_t const* characters, uint32_t i, uint32_t n) const;

    bool ignore_case_;
    size_t length_;
    char32_t first_;
    char32_t first_other_case_;
    uint64_t ascii_masks_[128] = {};
    // The pattern's characters from U+0080 on, with their bits.
    std::vector<std::pair<char32_t, uint64_t>> other_masks_;
};
