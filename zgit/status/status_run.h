#pragma once
// The state one status run shares between its walk and the comparison of
// tracked entries.

#include <string>
#include <vector>

#include "zgit/attributes/attributes.h"
#include "zgit/index/index_entry.h"
#include "zgit/status/working_tree_status.h"

namespace zgit {

struct status_run {
    status_run(repository& repo, status_inputs const& in) : repo(repo), in(in), filters(in.filters) {}

    repository& repo;
    status_inputs const& in;
    filter_cache filters;
    bool lfs_enabled = false;
    int64_t now = 0;
    std::vector<status_entry> records;

    // Under the attribute rules' read lock, which the run holds.
    file_attributes attributes_of(std::string const& path) const {
        return repo.attribute_rules->attributes_for_path(path);
    }
    bool is_lfs(file_attributes const& a) const { return lfs_enabled && a.filter == substring("lfs"); }
};

// The record of a tracked file that is not in the work tree; nothing for a
// skip-worktree entry.
void add_missing_entry(status_run& run, index_entry const& entry);

}  // namespace zgit
