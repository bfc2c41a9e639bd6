#pragma once
// The ranking of a filter list: its fixed entries scored against the typed
// query on the task pool and ordered best first, ties in entry order. A
// query that narrows the last one re-scores only the rows still matching.
// Without terms the rows are the entries in order, kept without a table,
// so that a list of millions of entries opens at once.

#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "ui/filter/filter_entry_list.h"
#include "core/ranked_entries.h"
#include "core/substring.h"
#include "ui/filter/filter_query.h"

class task_pool;

class filter_ranking {
public:
    // Transposed variants only for lists this short.
    static constexpr size_t variant_entry_limit = 10000;

    explicit filter_ranking(filter_entry_list entries);
    explicit filter_ranking(std::vector<filter_entry> entries) : filter_ranking(filter_entry_list(std::move(entries))) {}

    enum class outcome { unchanged, refined, recalculated };
    // Scores on `pool` (on the calling thread without one).
    outcome set_filter(substring text, task_pool* pool);
    // The ranking anew for the current text, as after any text change.
    void recalculate(task_pool* pool);

    void set_fold_case(bool fold) { fold_case_ = fold; }
    std::string const& filter_text() const { return filter_text_; }
    filter_query const& query() const { return query_; }

    int entry_count() const { return entries_.size(); }
    filter_entry const& entry(int index) const { return entries_[index]; }
    filter_entry_list const& entries() const { return entries_; }
    // Rows are the matching entries in order.
    int match_count() const { return match_count_; }
    int entry_of_row(int row) const { return in_entry_order_ ? row : ranked_[row].entry_index; }
    int score_of_row(int row) const { return in_entry_order_ ? 0 : ranked_[row].score; }
    // The first row showing the entry, -1 when it does not match.
    int row_of_entry(int entry_index) const;

private:
    void score_and_sort(int count, task_pool* pool);

    filter_entry_list entries_;
    // Unused while the rows are every entry in order.
    bool in_entry_order_ = true;
    std::vector<ranked_entry> ranked_;
    std::vector<ranked_entry> scratch_;
    int match_count_ = 0;
    std::string filter_text_;
    filter_query query_;
    bool fold_case_ = true;
    // Terms up to the longest entry get variants; 0 in long lists.
    unsigned long variant_length_limit = 0;
};
