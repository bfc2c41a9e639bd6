/*
 * Keeps the table of scored entries behind the visible rows, with the matches in the first
 * match_count_ places. A text change either rebuilds the table from all entries or, when the old
 * query narrows, scores just those first places again. While in_entry_order_ is set the table is
 * not valid and must not be read.
 */
#include "ui/filter/filter_ranking.h"

#include <algorithm>
#include <utility>

#include "core/dcheck.h"

filter_ranking::filter_ranking(filter_entry_list entries) : entries_(std::move(entries)) {
    CORVANE_DCHECK(check_filter_entry_list(entries_));
    // Longer lists leave the limit at 0, so their terms get no variants.
    if (size_t(entries_.size()) < variant_entry_limit) {
        for (int i = 0; i < entries_.size(); ++i)
            variant_length_limit = std::max<unsigned long>(variant_length_limit, entries_[i].match_length);
    }
    recalculate(nullptr);
}

filter_ranking::outcome filter_ranking::set_filter(substring text, task_pool* pool) {
    if (text == substring(filter_text_)) return outcome::unchanged;
    // Has to be decided before the next two lines, as it asks about the old text and the old
    // query.
    bool const narrowing = text.begins_with(substring(filter_text_)) && filter_query_narrows(query_);
    filter_text_ = text.str();
    query_ = parse_filter_query(text, fold_case_, variant_length_limit);
    if (!narrowing) {
        recalculate(pool);
        return outcome::recalculated;
    }
    // In entry order every entry is a row, all scored anew.
    if (in_entry_order_) {
        recalculate(pool);
    } else {
        // If "a" left 300 of 1000 entries, "ab" scores only those 300.
        score_and_sort(match_count_, pool);
    }
    return outcome::refined;
}

void filter_ranking::recalculate(task_pool* pool) {
    int const n = entry_count();
    in_entry_order_ = query_.terms.empty();
    if (in_entry_order_) {
        match_count_ = n;
        return;
    }
    ranked_.resize(size_t(n));
    scratch_.resize(size_t(n));
    for (int i = 0; i < n; ++i) ranked_[i] = {0, i};
    score_and_sort(n, pool);
}

void filter_ranking::score_and_sort(int count, task_pool* pool) {
    if (query_.terms.empty()) {
        // Every row scores 0: entry order again.
        for (int i = 0; i < count; ++i) ranked_[i].score = 0;
    } else {
        // Each call writes only its own row and otherwise reads shared data, so calls for
        // different rows do not conflict.
        score_ranked_entries(pool, count, [this](int i) {
            ranked_[i].score = score_filter_entry(query_, entries_[ranked_[i].entry_index]);
        });
    }
    match_count_ = sort_ranked_entries(&ranked_, &scratch_, count);
}

// There is no reverse table, so a ranked list is searched row by row; an index out of range gives
// -1 either way.
int filter_ranking::row_of_entry(int entry_index) const {
    if (in_entry_order_) return entry_index >= 0 && entry_index < match_count_ ? entry_index : -1;
    for (int row = 0; row < match_count_; ++row) {
        if (ranked_[row].entry_index == entry_index) return row;
    }
    return -1;
}
