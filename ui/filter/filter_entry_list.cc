/*
 * Presents entries from two arrays as one sequence, described by a table of runs sorted by start.
 * Appending either lengthens the last run or opens a new one, and a lookup finds the run by binary
 * search. A run stores no length: it ends where the next one starts, and the last ends at size_,
 * so runs_ and size_ must change together.
 */
#include "ui/filter/filter_entry_list.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

filter_entry_list::filter_entry_list(std::vector<filter_entry> owned) : owned_(std::move(owned)) {
    // Entry indices are ints throughout the filter lists.
    if (owned_.size() > std::size_t(INT_MAX)) owned_.resize(std::size_t(INT_MAX));
    size_ = static_cast<int>(owned_.size());
    if (size_ > 0) runs_.push_back({0, false, 0});
}

filter_entry_list::filter_entry_list(SP<ref_counted> keeper, filter_entry const* shared, std::size_t count)
    : keeper_(std::move(keeper)), shared_(shared), shared_count_(shared ? count : 0) {}

void filter_entry_list::append_shared(std::size_t first, std::size_t count) {
    // Also keeps the subtraction below from wrapping around.
    if (first >= shared_count_) return;
    count = std::min({count, shared_count_ - first, std::size_t(INT_MAX - size_)});
    if (count == 0) return;
    // Appending [0, 3) and then [3, 5) leaves one run of 5, while [7, 9) after that opens a run at
    // start 5. This must be worked out before size_ grows, because length() of the last run
    // depends on it.
    bool const continues = !runs_.empty() && runs_.back().shared &&
                           runs_.back().first + length(runs_.size() - 1) == first;
    if (!continues) runs_.push_back({size_, true, first});
    size_ += static_cast<int>(count);
}

void filter_entry_list::append_owned(filter_entry const& entry) {
    if (size_ == INT_MAX) return;
    // The new run's first is the index the entry is about to get, so it is read before push_back.
    if (runs_.empty() || runs_.back().shared) runs_.push_back({size_, false, owned_.size()});
    owned_.push_back(entry);
    ++size_;
}

filter_entry_list::run const& filter_entry_list::run_of(int index) const {
    // With starts 0, 5 and 9, index 5 finds the run at 9 and steps back to the one at 5. The index
    // must lie in [0, size_), or there may be no run to step back to.
    auto const after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                        [](int i, run const& r) { return i < r.start; });
    return *(after - 1);
}

std::size_t filter_entry_list::length(std::size_t run_index) const {
    int const end = run_index + 1 < runs_.size() ? runs_[run_index + 1].start : size_;
    return static_cast<std::size_t>(end - runs_[run_index].start);
}

std::string check_filter_entry_list(filter_entry_list const& list) {
    std::vector<filter_entry_list::run> const& runs = list.runs_;
    if (list.size_ < 0) return "a negative size";
    if (runs.empty() != (list.size_ == 0)) return "runs without entries, or entries without runs";
    if (!runs.empty() && runs.front().start != 0) return "the first run does not start at 0";
    std::size_t owned_used = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        filter_entry_list::run const& r = runs[i];
        if (i > 0 && r.start <= runs[i - 1].start) return "a run that does not start after the last";
        if (r.start >= list.size_) return "a run past the end";
        std::size_t const n = list.length(i);
        if (r.shared) {
            if (!list.shared_ || r.first + n > list.shared_count_) return "a shared run outside the shared array";
        } else {
            // Owned runs must take up owned_ from its beginning without gaps, so each starts where
            // the previous owned run stopped.
            if (r.first != owned_used) return "owned entries out of order";
            owned_used += n;
        }
    }
    if (owned_used != list.owned_.size()) return "owned entries not shown";
    return "";
}
