#pragma once
// The text typed into a filter list as the ranking scores it: terms split
// at spaces and tabs, normalised, each with its transposed copies.

#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "core/fuzzy_match.h"
#include "core/substring.h"

struct filter_term {
    std::u32string text;
    // The text with two neighbouring characters swapped, the first never
    // moved; a variant's score counts 50 worse.
    std::vector<std::u32string> variants;
};

struct filter_query {
    std::vector<filter_term> terms;
};

// Terms of `text`; with `fold_case` they are lowered. Each term of three
// or more characters and at most `variant_length_limit` gets its transposed
// copies (a term longer than every entry matches none, and its copies of
// a pasted text of megabytes would not fit in memory).
filter_query parse_filter_query(substring text, bool fold_case, unsigned long variant_length_limit);

// The sum over terms of each term's best score against the entry (its
// variants included), fuzzy_no_match when a term does not match or scores
// too weakly: a term of three or more characters over 50.
int score_filter_entry(filter_query const& query, filter_entry const& entry);

// The characters of the entry each term's best alignment matched, united.
match_positions filter_highlight_positions(filter_query const& query, filter_entry const& entry, unsigned int flags);

// Whether every entry a longer query (one that extends this query's text)
// matches is matched by this one, so that only those need scoring again.
// The weak-score cut-off is not monotone (a longer term can score better),
// so only while no term is long enough to be cut.
bool filter_query_narrows(filter_query const& query);
