/*
 * Builds the texts of one popup row: the row is mapped to its entry, the entry's texts are copied
 * into owned strings, and the entry is scored again against the filter variants to learn which
 * characters matched. Lower scores are better, and a variant the entry does not match is passed
 * over.
 */
#include "tandril/text/view/auto_complete/completion_row_texts.h"

#include "core/filter_entry_match.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"

namespace {

int const transposed_penalty = 50;

int tail_index(filter_variant const& variant, filter_entry const& entry) {
    // The match text is stored untyped, so this flag must pick the cast; match_length then counts
    // units of the chosen type. A negative tail index makes the caller skip the variant.
    if (entry.flags & filter_entry::wide) {
        auto const* match = static_cast<char32_t const*>(entry.match);
        return match_tail(variant, u32substring(match, match + entry.match_length));
    }
    auto const* match = static_cast<char const*>(entry.match);
    return match_tail(variant, substring(match, match + entry.match_length));
}

match_positions best_positions(auto_complete_source const& source, filter_entry const& entry) {
    match_positions best;
    int best_score = fuzzy_no_match;
    std::vector<filter_variant> const& filter = source.filter();
    for (std::size_t j = 0; j < filter.size(); ++j) {
        int const k = tail_index(filter[j], entry);
        if (k < 0) continue;
        match_positions positions;
        int score = fuzzy_entry_positions(filter[j].tails[k], entry, &positions, source.matcher_flags());
        if (score == fuzzy_no_match) continue;
        // With scores 40 at j = 0 and 10 at j = 1 the totals are 40 and 60, so variant 0 keeps the
        // positions. On a tie the earlier variant stays.
        if (j > 0) score += transposed_penalty;
        if (score < best_score) {
            best_score = score;
            best = positions;
        }
    }
    return best;
}

}  // namespace

completion_row_texts completion_row_texts_of(auto_complete_source const& source, int row) {
    int const index = source.entry_of_row(row);
    filter_entry const& entry = source.entry(index);
    completion_row_info const& info = source.row_info(index);
    completion_row_texts texts;
    texts.trigger.assign(entry.text, entry.text_length);
    texts.matched = best_positions(source, entry);
    texts.annotation = info.annotation.str();
    texts.details = info.details.str();
    texts.kind_name = info.kind_description.str();
    texts.origin = info.origin;
    return texts;
}
