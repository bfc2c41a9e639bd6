/*
 * Defines the one order that ref lists are sorted, searched and checked in. Sorting uses name and
 * then id, while searching uses the name alone; both agree because the name is compared first.
 */
#include "zgit/refs/ref_entry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "zgit/refs/natural_compare.h"

namespace zgit {

int compare_ref_entries(ref_entry const& a, ref_entry const& b) {
    if (int const by_name = natural_compare(a.name, b.name)) return by_name;
    // Entries with the same name still get a fixed order, by their id bytes.
    int const by_id = std::memcmp(a.id.bytes, b.id.bytes, sizeof a.id.bytes);
    return by_id < 0 ? -1 : by_id > 0 ? 1 : 0;
}

void sort_ref_entries(std::vector<ref_entry>* list) { std::sort(list->begin(), list->end()); }

ref_entry const* find_ref_entry(std::vector<ref_entry> const& sorted, substring name) {
    auto const at = std::lower_bound(sorted.begin(), sorted.end(), name, [](ref_entry const& e, substring n) {
        return natural_compare(e.name, n) < 0;
    });
    // The search stops at the first entry not below `name`, which may be a later name or the end,
    // so equality is tested separately.
    if (at == sorted.end() || at->name != name) return nullptr;
    return &*at;
}

std::string check_ref_list_sorted(std::vector<ref_entry> const& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        if (compare_ref_entries(list[i - 1], list[i]) > 0)
            return "entry " + std::to_string(i - 1) + " (" + list[i - 1].name.str() + ") sorts after entry " +
                   std::to_string(i) + " (" + list[i].name.str() + ")";
    }
    return {};
}

}  // namespace zgit
