/*
 * Turns typed text into normalised terms and matches them against single entries. Lower scores are
 * better, and an entry has to satisfy every term. Scoring and highlighting choose between a term
 * and its variants by the same rule, so the highlighted characters come from the alignment that
 * set the score; the two must be changed together.
 */
#include "ui/filter/filter_query.h"

#include <utility>

#include "core/filter_entry_match.h"
#include "core/fuzzy_weights.h"
#include "core/string_split.h"
#include "core/utf_conversions.h"

namespace {

constexpr int variant_penalty = 50;
constexpr size_t shortest_cut_term = 3;
constexpr int weakest_long_term = 50;

// "abcd" gives "acbd" and "abdc". Equal neighbours are skipped because swapping them would only
// repeat the text, and texts shorter than three characters give nothing.
std::vector<std::u32string> transposed(std::u32string const& text) {
    std::vector<std::u32string> out;
    for (size_t j = 1; j + 1 < text.size(); ++j) {
        if (text[j] == text[j + 1]) continue;
        std::u32string swapped = text;
        std::swap(swapped[j], swapped[j + 1]);
        out.push_back(std::move(swapped));
    }
    return out;
}

// The term's best score with its variants, or no match.
int score_term(filter_term const& term, filter_entry const& entry) {
    int s = fuzzy_score_entry(term.text, entry, 0);
    for (std::u32string const& variant : term.variants) {
        int const v = fuzzy_score_entry(variant, entry, 0);
        // A direct score of 70 loses to a variant scoring 10, which counts as 60; on a tie the
        // typed text stays. No match is tested apart, so that the sentinel never enters the
        // arithmetic.
        if (v != fuzzy_no_match && (s == fuzzy_no_match || v + variant_penalty < s)) s = v + variant_penalty;
    }
    return s;
}

}  // namespace

filter_query parse_filter_query(substring text, bool fold_case, unsigned long variant_length_limit) {
    filter_query query;
    std::vector<substring> parts;
    split(text, substring(" \t"), &parts);
    for (substring part : parts) {
        // Neighbouring separators must not produce a term without characters.
        if (part.empty()) continue;
        filter_term term;
        term.text = convert_utf8_to_utf32(part);
        fuzzy_normalize(term.text.data(), term.text.size(), term.text.data(), fold_case);
        if (term.text.size() <= variant_length_limit) term.variants = transposed(term.text);
        query.terms.push_back(std::move(term));
    }
    return query;
}

int score_filter_entry(filter_query const& query, filter_entry const& entry) {
    int score = 0;
    for (filter_term const& term : query.terms) {
        int const s = score_term(term, entry);
        if (s == fuzzy_no_match) return fuzzy_no_match;
        // The limit holds for each term, not for the sum: 20 and 35 pass and give 55. As a variant
        // carries a penalty of 50, it survives here only if its own score is 0 or less.
        if (term.text.size() >= shortest_cut_term && s > weakest_long_term) return fuzzy_no_match;
        score += s;
    }
    return score;
}

match_positions filter_highlight_positions(filter_query const& query, filter_entry const& entry, unsigned int flags) {
    match_positions all;
    for (filter_term const& term : query.terms) {
        match_positions best;
        int best_score = fuzzy_entry_positions(term.text, entry, &best, flags);
        for (std::u32string const& variant : term.variants) {
            match_positions positions;
            int const v = fuzzy_entry_positions(variant, entry, &positions, flags);
            if (v != fuzzy_no_match && (best_score == fuzzy_no_match || v + variant_penalty < best_score)) {
                best_score = v + variant_penalty;
                best = positions;
            }
        }
        // A term without a match adds nothing but leaves the other terms' highlights in place.
        if (best_score == fuzzy_no_match) continue;
        for (int w = 0; w < 3; ++w) all.words[w] |= best.words[w];
    }
    return all;
}

// Transposed copies do not upset this: their first character stays put, so "ab" extended to "abc"
// still has a before b in the copy "acb".
bool filter_query_narrows(filter_query const& query) {
    for (filter_term const& term : query.terms) {
        if (term.text.size() >= shortest_cut_term) return false;
    }
    return true;
}
