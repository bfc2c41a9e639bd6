#pragma once
// The bits of repository_record::rescan's options.

#include <cstdint>

namespace zgit {

enum scan_option : uint32_t {
    // The git folder changed: list it, re-read refs, HEAD, operation state,
    // reflogs, alternates and object folders as needed.
    rescan_git_dir = 1,
    // The working tree changed: re-check ".gitmodules", redo attributes and
    // status.
    rescan_work_tree = 2,
    rescan_reload_config = 4,
    // Only mark the index changed for the next scan, then stop after the
    // configuration step.
    rescan_forget_index = 8,
    // Let the status pass collect the nested repositories' ".git" entries.
    rescan_nested_repos = 16,
    rescan_worktrees = 32,
};

// What the tracker passes on a new record's first scan.
constexpr uint32_t first_scan_options = rescan_git_dir | rescan_work_tree | rescan_nested_repos;

}  // namespace zgit
