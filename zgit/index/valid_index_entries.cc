#include "zgit/index/valid_index_entries.h"

#include "zgit/index/expand_sparse_directories.h"

namespace zgit {

bool is_clean_index_path(substring path) {
    if (path.empty()) return false;
    char const* component = path.begin;
    for (char const* at = path.begin;; ++at) {
        if (at == path.end || *at == '/') {
            substring const name(component, at);
            if (name.empty() || name == substring(".") || name == substring("..")) return false;
            if (at == path.end) return true;
            component = at + 1;
        }
    }
}

char const* find_invalid_index_entry(std::vector<index_entry*> const& entries) {
    constexpr char const* broken = "Failed to build index table";
    for (size_t i = 0; i < entries.size(); ++i) {
        index_entry const& e = *entries[i];
        if (is_sparse_directory_entry(e)) return "Sparse index not supported";
        if (!is_clean_index_path(e.path_text())) return broken;
        if (i == 0) continue;
        index_entry const& before = *entries[i - 1];
        int const order = before.path_text().compare(e.path_text());
        if (order > 0) return broken;
        // The same path again: only as rising conflict stages.
        if (order == 0 && (before.stage() == 0 || e.stage() <= before.stage())) return broken;
    }
    return nullptr;
}

}  // namespace zgit
