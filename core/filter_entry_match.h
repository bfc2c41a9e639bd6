/*
 * Runs the fuzzy matcher on a prepared entry, either for the score alone or for the matched
 * positions as well. The `wide` flag selects the element type under which the untyped match
 * pointer is read, and the weights go along in the same way for both forms.
 */
#pragma once
// The fuzzy matcher over a prepared filter entry: its match text in the
// entry's own form (bytes or UTF-32) with its weights.

#include "core/filter_entry.h"
#include "core/fuzzy_match.h"
#include "core/u32substring.h"

inline substring entry_weights(filter_entry const& entry) {
    // The cast only fits the signed weights into a substring. Its length is match_length for wide
    // entries too, since a weight belongs to an element: five UTF-32 characters take 20 bytes but
    // have five weights.
    char const* weights = reinterpret_cast<char const*>(entry.weights);
    return substring(weights, weights + entry.match_length);
}

inline int fuzzy_score_entry(u32substring filter, filter_entry const& entry, unsigned int flags) {
    if (entry.flags & filter_entry::wide) {
        auto const* match = static_cast<char32_t const*>(entry.match);
        return fuzzy_score(filter, u32substring(match, match + entry.match_length), entry_weights(entry), flags);
    }
    auto const* match = static_cast<char const*>(entry.match);
    return fuzzy_score(filter, substring(match, match + entry.match_length), entry_weights(entry), flags);
}

inline int fuzzy_entry_positions(u32substring filter, filter_entry const& entry, match_positions* positions,
                                 unsigned int flags) {
    if (entry.flags & filter_entry::wide) {
        auto const* match = static_cast<char32_t const*>(entry.match);
        return fuzzy_match_positions(filter, u32substring(match, match + entry.match_length), entry_weights(entry),
                                     positions, flags);
    }
    auto const* match = static_cast<char const*>(entry.match);
    return fuzzy_match_positions(filter, substring(match, match + entry.match_length), entry_weights(entry), positions,
                                 flags);
}
