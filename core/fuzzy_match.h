#pragma once
// The fuzzy matcher: whether a typed filter word occurs, in order, in a
// candidate text, and how cheaply. Word starts, runs of adjacent characters
// and exact case are cheap; the middle of a word is dear. Lower scores are
// better; fuzzy_no_match means the characters do not occur in order. The
// matcher allocates nothing and is safe to run on many threads at once.

#include <cstdint>

#include "core/substring.h"
#include "core/u32substring.h"

// Flags of a call, or-ed together.
enum : unsigned int {
    // A run that began at the candidate's first element costs less.
    fuzzy_start_bonus = 0x1,
    // Characters equal after to_lower match, at 15 more.
    fuzzy_fold_case = 0x2,
    // As fuzzy_fold_case at 30 more; ignored when fuzzy_fold_case is set.
    fuzzy_fold_case_strict = 0x4,
    // The first filter character matches only where the weight is -40 or lower.
    fuzzy_word_start_first = 0x8,
    // No match unless the candidate begins with the filter's first character.
    fuzzy_same_first_char = 0x10,
    // A candidate equal to the filter is scored like any other.
    fuzzy_no_exact_shortcut = 0x20,
};

constexpr int fuzzy_no_match = 2147483647;

// The candidate elements a best alignment used; elements from 192 on are
// never marked.
struct match_positions {
    static constexpr unsigned capacity = 192;
    uint64_t words[3] = {};

    bool test(unsigned i) const { return i < capacity && (words[i / 64] >> (i % 64) & 1) != 0; }
    void set(unsigned i) {
        if (i < capacity) words[i / 64] |= uint64_t(1) << (i % 64);
    }
    unsigned count() const;
};

inline bool operator==(match_positions const& a, match_positions const& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2];
}

// The filter is normalised UTF-32; the candidate is UTF-32, or bytes for
// ASCII text (a byte of 0x80 or more never matches). `weights` holds one
// signed byte per candidate element; only its start is read. Candidates
// longer than 65535 elements are matched on their first 65535.
int fuzzy_score(u32substring filter, u32substring candidate, substring weights, unsigned int flags);
int fuzzy_score(u32substring filter, substring candidate, substring weights, unsigned int flags);

// As fuzzy_score, and marks the elements of the best alignment in
// `positions`, which the caller clears first.
int fuzzy_match_positions(u32substring filter, u32substring candidate, substring weights, match_positions* positions,
                          unsigned int flags);
int fuzzy_match_positions(u32substring filter, substring candidate, substring weights, match_positions* positions,
                          unsigned int flags);
