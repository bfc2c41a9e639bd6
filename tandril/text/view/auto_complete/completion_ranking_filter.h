#pragma once
// The typed text of the completion list as the ranking scores it: the text
// and its transposed copies ("variants"), each with the tails that start
// after a separator, so that "foo.ba" is also scored as "ba".

#include <cstdint>
#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "core/u32substring.h"
#include "tandril/text/view/auto_complete/completion_row_info.h"

struct filter_variant {
    std::u32string text;
    // Shortest first, each extending the one before at its front.
    std::vector<std::u32string> tails;
};

constexpr int completion_weak_match = 0x3FFFFFFF;
constexpr int completion_exact_match = -268435456;

// Below 128, anything but a letter, digit, '_' or '-'.
bool is_completion_separator(char32_t c);

// At most 33 tails of the text, shortest first; tails shorter than
// `minimum_tail_length` are left out.
std::vector<std::u32string> make_filter_tails(u32substring text, unsigned long minimum_tail_length);

// The text, then (with `transpositions`) one copy per swap of two differing
// neighbouring word characters, never moving the first character.
std::vector<filter_variant> make_filter_variants(u32substring text, unsigned long minimum_tail_length,
                                                 bool transpositions);

// Whether every entry that `after` (the variants of a longer typed text)
// matches was matched by `before`, so that only those need scoring again:
// true from the empty text; otherwise only while no term of `before` is long
// enough to be dropped as too weak (a longer term can score an entry
// better) and each term of `after` extends one of `before` (typing a
// separator starts new, shorter terms).
bool filter_narrows(std::vector<filter_variant> const& before, std::vector<filter_variant> const& after);

// Which tail of the variant to score against the candidate (UTF-32, or
// ASCII bytes); -1 when the variant has no tails.
int match_tail(filter_variant const& variant, u32substring candidate);
int match_tail(filter_variant const& variant, substring candidate);

// The suffix of the typed text that the trigger covers.
std::u32string completion_overlap(u32substring typed, u32substring trigger);

// The bonus byte of an entry from its weight: the integer part of the
// weight times 50 (2000 when the order is strict), at most 128. Negative
// weights (and NaN) count as 0.
int completion_bonus(double weight, bool strict);

// Lower is better; fuzzy_no_match for none, completion_weak_match for a
// match too weak to show.
int score_completion(std::vector<filter_variant> const& filter, filter_entry const& entry,
                     completion_row_info const& info, bool strict, unsigned int matcher_flags);
