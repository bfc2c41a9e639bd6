/*
 * Compares each entry with the one before it, so a single pass settles the order of the whole
 * table, and the first failure decides the message.
 */
#include "zgit/index/valid_index_entries.h"

#include "zgit/files/plain_names.h"
#include "zgit/index/expand_sparse_directories.h"

namespace zgit {

char const* invalid_index_entry_after(index_entry const* before, index_entry const& e) {
    constexpr char const* broken = "Failed to build index table";
    if (!has_only_plain_names(e.path_text())) return broken;
    if (!before) return nullptr;
    int const order = before->path_text().compare(e.path_text());
    if (order > 0) return broken;
    // The same path again: only as rising conflict stages.
    if (order == 0 && (before->stage() == 0 || e.stage() <= before->stage())) return broken;
    return nullptr;
}

char const* find_invalid_index_entry(std::vector<index_entry*> const& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        index_entry const& e = *entries[i];
        // Asked first, so that a folder entry gets its own message.
        if (is_sparse_directory_entry(e)) return "Sparse index not supported";
        if (char const* problem = invalid_index_entry_after(i == 0 ? nullptr : entries[i - 1], e)) return problem;
    }
    return nullptr;
}

}  // namespace zgit
