#pragma once
// filter_entry: one row of a filter list as prepared for fuzzy matching,
// everything in the list's arena. The core makes entries for value lists.

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/fuzzy_weights.h"
#include "core/memory_arena.h"
#include "core/substring.h"
#include "core/utf_conversions.h"

struct filter_entry {
    static constexpr uint8_t wide = 0x01;   // the match text is UTF-32
    static constexpr uint8_t exact = 0x02;  // completions: typing the whole text ranks it first
    static constexpr unsigned long max_length = 65535;

    // The arena copy of the row's text.
    char const* text = nullptr;
    // The normalised match text: bytes, or UTF-32 code points when `wide`.
    void const* match = nullptr;
    // One weight per element of the match text.
    int8_t const* weights = nullptr;
    uint16_t text_length = 0;
    uint16_t match_length = 0;
    uint8_t flags = 0;
    // Completions: how much better than its fuzzy score the row ranks (0..128).
    uint8_t bonus = 0;
};

inline bool operator==(filter_entry const& a, filter_entry const& b) {
    return a.text == b.text && a.match == b.match && a.weights == b.weights && a.text_length == b.text_length &&
           a.match_length == b.match_length && a.flags == b.flags && a.bonus == b.bonus;
}

namespace filter_entry_detail {

// The entry's match text and weights from n elements of the row's text.
template <class T>
void prepare_match(T const* text, unsigned long n, memory_arena* arena, bool fold_case, filter_entry* entry) {
    auto* match = static_cast<T*>(arena->alloc(alignof(T), n * sizeof(T)));
    auto* weights = static_cast<int8_t*>(arena->alloc(n));
    fuzzy_normalize(text, n, match, fold_case);
    fuzzy_weights(text, n, weights);
    entry->match = match;
    entry->weights = weights;
    entry->match_length = static_cast<uint16_t>(n);
}

// The match text copied as it is, with completion-form weights.
template <class T>
void prepare_completion_match(T const* text, unsigned long n, memory_arena* arena, bool prefix_bonus,
                              filter_entry* entry) {
    auto* match = static_cast<T*>(arena->alloc(alignof(T), n * sizeof(T)));
    auto* weights = static_cast<int8_t*>(arena->alloc(n));
    std::copy(text, text + n, match);
    fuzzy_completion_weights(text, n, weights, prefix_bonus);
    entry->match = match;
    entry->weights = weights;
    entry->match_length = static_cast<uint16_t>(n);
}

inline substring cut_to_max_length(substring text) {
    return substring(text.begin, text.begin + std::min(text.length(), filter_entry::max_length));
}

}  // namespace filter_entry_detail

// Copies at most the first 65535 bytes of the text. ASCII text is matched as
// bytes, anything else as UTF-32 (an incomplete sequence cut off at the end
// is dropped; text that is not UTF-8 gives an empty match text). With
// `fold_case` letters match without regard to case.
inline filter_entry make_filter_entry(substring text, memory_arena* arena, bool fold_case) {
    substring const cut = filter_entry_detail::cut_to_max_length(text);
    filter_entry entry;
    substring const copy = dupstr(cut, arena);
    entry.text = copy.begin;
    entry.text_length = static_cast<uint16_t>(cut.length());
    if (cut.is_ascii()) {
        auto const* bytes = reinterpret_cast<unsigned char const*>(cut.begin);
        filter_entry_detail::prepare_match(bytes, cut.length(), arena, fold_case, &entry);
        return entry;
    }
    std::u32string const wide = convert_utf8_to_utf32(cut);
    filter_entry_detail::prepare_match(wide.data(), wide.size(), arena, fold_case, &entry);
    entry.flags = filter_entry::wide;
    return entry;
}

// A completion row: the display and match texts are cut to 65535 bytes each
// and the match text is kept as typed (case and all), as bytes when ASCII.
// `exact` lets typing the whole match text rank the row first; `bonus`
// (at most 128) improves its score; with `prefix_bonus` a match at the first
// character is cheaper.
inline filter_entry make_filter_entry(substring display, substring match, bool exact, int bonus, bool prefix_bonus,
                                      memory_arena* arena) {
    filter_entry entry;
    substring const copy = dupstr(filter_entry_detail::cut_to_max_length(display), arena);
    entry.text = copy.begin;
    entry.text_length = static_cast<uint16_t>(copy.length());
    substring const cut = filter_entry_detail::cut_to_max_length(match);
    if (cut.is_ascii()) {
        auto const* bytes = reinterpret_cast<unsigned char const*>(cut.begin);
        filter_entry_detail::prepare_completion_match(bytes, cut.length(), arena, prefix_bonus, &entry);
    } else {
        std::u32string const wide = convert_utf8_to_utf32(cut);
        filter_entry_detail::prepare_completion_match(wide.data(), wide.size(), arena, prefix_bonus, &entry);
        entry.flags = filter_entry::wide;
    }
    if (exact) entry.flags |= filter_entry::exact;
    entry.bonus = static_cast<uint8_t>(std::clamp(bonus, 0, 128));
    return entry;
}
