#include "core/sorted_index_list.h"

#include <algorithm>

void insert_index_shifting(std::vector<uint64_t>& list, uint64_t i) {
    auto at = list.insert(std::lower_bound(list.begin(), list.end(), i), i);
    for (auto it = at + 1; it != list.end(); ++it) ++*it;
}

void shift_indices_up(std::vector<uint64_t>& list, uint64_t i) {
    for (auto it = std::lower_bound(list.begin(), list.end(), i); it != list.end(); ++it) ++*it;
}

void erase_index_shifting(std::vector<uint64_t>& list, uint64_t i) {
    auto at = std::lower_bound(list.begin(), list.end(), i);
    if (at == list.end() || *at != i) return;
    for (auto it = list.erase(at); it != list.end(); ++it) --*it;
}

void shift_indices_down(std::vector<uint64_t>& list, uint64_t i) {
    auto first = std::lower_bound(list.begin(), list.end(), i);
    // Only the first shifted element can meet the one before it: the rest stay
    // strictly above it.
    if (first != list.end() && *first == i &&
        (i == 0 || (first != list.begin() && first[-1] == i - 1))) {
        first = list.erase(first);
    }
    for (auto it = first; it != list.end(); ++it) --*it;
}

uint64_t nth_unlisted_index(std::vector<uint64_t> const& list, uint64_t n) {
    // list[k] - k, the unlisted integers below list[k], never falls as k
    // grows; the answer lies past every element with at most n of them.
    uint64_t lo = 0, hi = list.size();
    while (lo < hi) {
        uint64_t mid = lo + (hi - lo) / 2;
        if (list[mid] - mid <= n) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return n + lo;
}

bool unlisted_rank(std::vector<uint64_t> const& list, uint64_t i, uint64_t* out) {
    auto at = std::lower_bound(list.begin(), list.end(), i);
    if (at != list.end() && *at == i) return false;
    *out = i - static_cast<uint64_t>(at - list.begin());
    return true;
}
