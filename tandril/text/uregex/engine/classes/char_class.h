#pragma once
// CharClass: a set of code points for the regex engine. Below 128 a bitmap
// decides; from 128 on either a mask of general categories (while `ranges`
// is empty) or the sorted, disjoint, non-touching half-open ranges.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using code_point_range = std::pair<uint32_t, uint32_t>;  // [first, second)

constexpr uint32_t code_point_end = 0x110000;

// Category masks of the named sets.
constexpr uint32_t category_mask_letters = 0x1F;
constexpr uint32_t category_mask_word = 0x9FF;
constexpr uint32_t category_mask_space = 0x1C00000;

struct CharClass {
    uint32_t ascii[4] = {0, 0, 0, 0};
    uint32_t categories = 0;
    std::vector<code_point_range> ranges;

    void clear();
    void add_range(uint32_t lo, uint32_t hi);
    // With every other member of each code point's case orbit.
    void add_range_folded(uint32_t lo, uint32_t hi);
    void add_category(int k) { add_categories(uint32_t{1} << k); }
    void add_categories(uint32_t mask);
    void complement();
    bool contains(uint32_t cp) const;
};

CharClass class_union(CharClass const& a, CharClass const& b);
CharClass class_intersection(CharClass const& a, CharClass const& b);
// Equal membership at every code point.
bool class_equal(CharClass const& a, CharClass const& b);
uint64_t class_hash(CharClass const& c);
// The ranges of code points from 128 on that the class holds.
std::vector<code_point_range> expand(CharClass const& c);

// Letters, marks, decimal digits and connector punctuation: class 0 of
// every program, which word boundaries test.
CharClass word_class();

// The first violation of the record's rules, empty when there is none.
std::string check_char_class(CharClass const& c);
