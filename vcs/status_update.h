#pragma once
// A tracked repository's status as the side bar shows it, and the update
// that one scan makes of it. The git thread builds the update from the
// reader's snapshot and the status applied last (which nothing changes
// meanwhile): every comparing, joining and sorting happens there, so the
// main thread only swaps the status in and walks the short changed lists.

#include <cstdint>
#include <string>
#include <vector>

#include "vcs/git_status.h"
#include "zgit/scan/repository_record.h"

// What the last applied update left; the main thread owns it.
struct repo_status {
    zgit::repository_snapshot snapshot;
    head_info head;
    status_counts counts;
    // Relative paths, sorted with `compare`; folders without a final "/".
    std::vector<std::string> ignored_dirs, ignored_files;
    status_map file_status = make_status_map(false);
    status_map folder_status = make_status_map(false);
    // Settled by the first update from core.ignorecase.
    bool case_sensitive = false;
    path_compare_function compare = ci_compare_path;
};

// The interest lists a repository watches, in the order of their roots.
enum watch_root { git_dir_root, common_dir_root, work_tree_root, watch_root_count };

struct status_update {
    repo_status status;
    bool ignore_lists_changed = false;
    // Absolute paths whose flags changed, sorted with status.compare.
    std::vector<std::string> changed_files, changed_folders;
    // Absolute folders the previous snapshot's interest lists lacked.
    std::vector<std::string> new_watch_dirs[watch_root_count];
    // Relative paths of submodules the previous snapshot lacked.
    std::vector<std::string> new_submodules;

    // ORs the flags into the path's entry, then into every folder above it.
    void mark_file_status(substring path, uint64_t flags);
    // ORs the flags into the folder and each parent, down to the root "".
    void mark_folder_status(substring path, uint64_t flags);
};

// On the git thread right after the record's scan.
status_update build_status_update(zgit::repository_record const& record, repo_status const& previous);

// The flags of a relative path, answered from the maps and ignore lists.
uint64_t file_status_of(repo_status const& status, substring relative);
uint64_t folder_status_of(repo_status const& status, substring relative);
bool is_ignored_path(repo_status const& status, substring relative);

// Whether an interest list (sorted in the reader's path order) holds the
// folder, given relative to the list's root.
bool in_interest_list(substring relative, zgit::folder_list const& list, bool ignore_case);

// The first broken rule of an update, or "" when none is: every folder above
// a flagged path carries its flags, the root the union of all, the changed
// and ignore lists sorted.
std::string check_status_update(status_update const& update);
