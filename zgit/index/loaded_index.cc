/*
 * Defines the two orders a loaded index keeps and tests its lists against them. read_index sorts
 * the tree list and sorted entries with the two comparisons, then passes the finished index to
 * check_loaded_index through CORVANE_DCHECK. The test returns at the first broken rule, so later
 * ones go unreported.
 */
#include "zgit/index/loaded_index.h"

#include <algorithm>

#include "zgit/repository/path_order.h"

namespace zgit {

int compare_tree_order(substring a, substring b) { return compare_tree_names(a, b); }

int compare_entries_worktree_order(index_entry const& a, index_entry const& b, bool ignore_case) {
    return compare_paths(a.path_text(), b.path_text(), a.is_gitlink(), b.is_gitlink(), ignore_case);
}

std::string check_loaded_index(loaded_index const& index) {
    for (size_t i = 1; i < index.entries.size(); ++i) {
        index_entry const& a = *index.entries[i - 1];
        index_entry const& b = *index.entries[i];
        int const order = a.path_text().compare(b.path_text());
        // Stages 1 then 2 of one path pass; stage 2 twice fails.
        if (order > 0 || (order == 0 && a.stage() >= b.stage()))
            return "entry " + std::to_string(i) + " (" + b.path_text().str() + ") is out of index order";
    }
    if (index.sorted_entries.size() != index.entries.size()) return "the sorted entries are not the entries";
    std::vector<index_entry const*> a(index.entries.begin(), index.entries.end());
    std::vector<index_entry const*> b(index.sorted_entries.begin(), index.sorted_entries.end());
    // Both copies are sorted by pointer value, so the lists must hold the very same entry objects,
    // not merely equal ones.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return "the sorted entries are not the entries";
    for (size_t i = 1; i < index.sorted_entries.size(); ++i) {
        // Ties pass: the comparison is given no stage, so conflict stages of one path may tie.
        if (compare_entries_worktree_order(*index.sorted_entries[i - 1], *index.sorted_entries[i],
                                           index.ignore_case) > 0)
            return "sorted entry " + std::to_string(i) + " (" + index.sorted_entries[i]->path_text().str() +
                   ") is out of working-tree order";
    }
    if (!index.tree_list.empty() && !index.tree_list[0].path.empty()) return "the tree list does not start at the root";
    for (size_t i = 1; i < index.tree_list.size(); ++i) {
        if (compare_tree_order(index.tree_list[i - 1].path, index.tree_list[i].path) >= 0)
            return "tree-list folder " + std::to_string(i) + " (" + index.tree_list[i].path.str() +
                   ") is out of tree order";
    }
    return "";
}

}  // namespace zgit
