#pragma once
// symbol_kind: what a symbol, completion or quick-panel item is, for its
// badge letter and the theme classes of its row. The symbol extraction
// classifies scopes into these; the panels above name and style them.

#include <cstdint>

enum class symbol_kind : uint8_t {
    ambiguous = 0,
    keyword = 1,
    type = 2,
    function = 3,
    namespace_ = 4,
    navigation = 5,
    markup = 6,
    variable = 7,
    snippet = 8,
    color_redish = 9,
    color_orangish = 10,
    color_yellowish = 11,
    color_greenish = 12,
    color_cyanish = 13,
    color_bluish = 14,
    color_purplish = 15,
    color_pinkish = 16,
    color_dark = 17,
    color_light = 18,
};

// Kinds above this are not kinds at all, only bytes that came in as one.
constexpr uint8_t last_symbol_kind = 18;

// The badge letter of kinds 1 to 8 ("ktfanmvs"); 0 for every other value:
// the colour kinds only colour a row.
constexpr char32_t letter_from_kind(symbol_kind kind) {
    constexpr char const letters[] = "ktfanmvs";
    auto const n = static_cast<uint8_t>(kind);
    return n >= 1 && n <= 8 ? static_cast<char32_t>(letters[n - 1]) : 0;
}
