#pragma once
// One tracked file against its index entry: stat data first, the content's
// id only when they leave doubt; a submodule by its checked-out commit.

#include "zgit/files/file_stat.h"
#include "zgit/status/status_run.h"

namespace zgit {

// Appends at most one record. `path` is the entry's path as walked.
void compare_tracked_entry(status_run& run, index_entry const& entry, dir_entry const& listed,
                           std::string const& path);

}  // namespace zgit
