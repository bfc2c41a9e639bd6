#include "tandril/text/view/auto_complete/completion_row_texts.h"

#include "tandril/text/view/auto_complete/completion_ranking.h"

namespace {

int const transposed_penalty = 50;

// The matcher over the entry's match text, bytes or UTF-32.
int match_entry(std::u32string const& tail, filter_entry const& entry, unsigned int flags,
                match_positions* positions) {
    char const* weights = reinterpret_cast<char const*>(entry.weights);
    substring const weight_range(weights, weights + entry.match_length);
    if (entry.flags & filter_entry::wide) {
        auto const* match = static_cast<char32_t const*>(entry.match);
        return fuzzy_match_positions(tail, u32substring(match, match + entry.match_length), weight_range, positions,
                                     flags);
    }
    auto const* match = static_cast<char const*>(entry.match);
    return fuzzy_match_positions(tail, substring(match, match + entry.match_length), weight_range, positions, flags);
}

int tail_index(filter_variant const& variant, filter_entry const& entry) {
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
        int score = match_entry(filter[j].tails[k], entry, source.matcher_flags(), &positions);
        if (score == fuzzy_no_match) continue;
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
