/*
 * Walks the ranked slots and then the visible rows of a completion source, and returns a message
 * for the first rule that fails. The counts are checked first because they bound the later reads,
 * and the slots before the rows because the rows are compared with them.
 */
#include "tandril/text/view/auto_complete/completion_ranking_check.h"

#include "core/fuzzy_match.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"

std::string check_auto_complete_source(auto_complete_source const& source) {
    using ranked_entry = auto_complete_source::ranked_entry;
    int const entries = source.entry_count();
    if (source.ranked_count_ < 0 || source.ranked_count_ > entries) return "the ranked count is out of range";
    if (source.row_count_ < 0 || source.row_count_ > source.ranked_count_) return "more rows than ranked slots";
    for (int i = 0; i < source.ranked_count_; ++i) {
        ranked_entry const& r = source.ranked_[i];
        if (r.entry_index < 0 || r.entry_index >= entries) return "slot " + std::to_string(i) + " names no entry";
        if (r.score == fuzzy_no_match) return "slot " + std::to_string(i) + " does not match";
        if (i == 0) continue;
        ranked_entry const& p = source.ranked_[i - 1];
        // Equal scores must fall back to entry order, so two slots can never tie. Strict order
        // ignores the scores.
        bool const ordered = source.strict_ ? p.entry_index < r.entry_index
                                            : p.score < r.score || (p.score == r.score && p.entry_index < r.entry_index);
        if (!ordered) return "slots " + std::to_string(i - 1) + " and " + std::to_string(i) + " are out of order";
    }
    int words = 0;
    int slot = 0;
    for (int row = 0; row < source.row_count_; ++row) {
        ranked_entry const& r = source.rows_[row];
        if (r.score >= completion_weak_match) return "row " + std::to_string(row) + " is a weak match";
        if (is_word_origin(source.infos_[r.entry_index].origin) && ++words > auto_complete_source::max_word_rows)
            return "more than eight word rows";
        while (slot < source.ranked_count_ && !(source.ranked_[slot] == r)) ++slot;
        // slot only moves forward, so rows must follow ranked order without repeats. For slots A,
        // B, C, rows A, C pass; rows C, A fail, because the search for A starts after C.
        if (slot == source.ranked_count_) return "row " + std::to_string(row) + " is not a ranked slot in order";
        ++slot;
    }
    return {};
}
