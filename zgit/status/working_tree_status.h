#pragma once
// The working tree against the index: tracked files that changed or are
// missing, untracked files, and on request the ignored files and folders.
// Nothing in the work tree runs, and no symbolic link in it is followed: the
// walk enters only real folders below the root.

#include <cstdint>
#include <string>
#include <vector>

#include "core/string_pool.h"
#include "zgit/config/config.h"
#include "zgit/index/loaded_index.h"
#include "zgit/objects/lookup_cache.h"
#include "zgit/repository/repository.h"
#include "zgit/status/filter_drivers.h"
#include "zgit/status/status_entry.h"

namespace zgit {

struct status_options {
    bool ignore_case = false;         // core.ignorecase
    bool no_filemode = false;         // core.filemode false
    bool no_symlinks = false;         // core.symlinks false
    bool precompose_unicode = false;  // core.precomposeunicode
};

// What a run reads and what it updates besides its result. The repository
// gives the file system, folders, attribute rules, object store and error
// log; the rest is the scan's.
struct status_inputs {
    config const* configuration = nullptr;
    loaded_index const* index = nullptr;
    // The index file's modification time in nanoseconds: entries not older
    // than it are compared by content even when their stat data match.
    int64_t index_mtime = 0;
    std::vector<submodule_record> const* submodules = nullptr;  // sorted by path
    SP<filter_drivers> filters;
    lookup_cache* objects_cache = nullptr;
    status_options options;

    std::vector<index_conflict>* conflicts = nullptr;  // working sides filled in
    working_hash_cache* hash_cache = nullptr;
    listing_time_history* history = nullptr;
    string_pool* pool = nullptr;
    std::vector<pooled_string const*>* visited_folders = nullptr;
    std::vector<std::string>* ignored_folders = nullptr;  // optional
    std::vector<std::string>* ignored_files = nullptr;    // optional
    uint64_t* files_hashed = nullptr;                     // optional: working files read and hashed
};

// The records sorted by path.
std::vector<status_entry> working_tree_status(repository& repo, status_inputs const& in);

}  // namespace zgit
