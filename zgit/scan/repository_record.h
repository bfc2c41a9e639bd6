#pragma once
// repository_record: one repository as the editor follows it. Each rescan
// brings it up to date from disk incrementally: one listing of the git
// folder, stamps compared with the previous scan's, and only what changed
// (or changed too recently to be sure of) read again. The status pass runs
// on a thread of its own while the scan compares HEAD's tree with the index.
//
// The record has no lock: one thread constructs it, scans it and takes its
// snapshots. Others see only snapshots and the shared folder lists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/string_pool.h"
#include "zgit/config/config.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/index/loaded_index.h"
#include "zgit/refs/ref_lists.h"
#include "zgit/repository/repository.h"
#include "zgit/scan/repository_snapshot.h"
#include "zgit/scan/scan_clock.h"
#include "zgit/scan/scan_options.h"
#include "zgit/status/filter_drivers.h"
#include "zgit/status/status_entry.h"

namespace zgit {

class repository_record final : public ref_counted {
public:
    repository_record(file_system* fs, SP<error_log> log, std::string git_dir, std::string work_tree,
                      bool work_tree_from_config, config_layers layers, bool track_work_tree);

    // Never throws. `configuration`, when given, is used instead of loading one.
    void rescan(uint32_t options, SP<config> configuration = nullptr);
    repository_snapshot snapshot() const;

    // A file by its name relative to the git folder, else the common folder's.
    result<std::unique_ptr<file_contents>> read_repo_file(substring name, bool follow_symlinks,
                                                          file_stat* stamp) const;

    // Tests set their own clocks before the first scan.
    scan_clock* clock = system_scan_clock();
    lock_wait_clock* lock_clock = system_lock_wait_clock();

    SP<repository> const repo;  // paths, attribute rules, object store, error log
    std::vector<std::string> alternates;  // the alternate stores' folders, each holding "objects"
    bool rebase_in_progress = false;
    bool scanned = false;
    bool sequencer_in_progress = false;
    bool ignore_case = false;
    bool no_file_mode = false;
    bool no_symlinks = false;
    bool precompose_unicode = false;
    SP<filter_drivers> filters;
    working_hash_cache status_cache;
    listing_time_history listing_history;
    ref_lists refs;

    std::vector<oid> merge_heads;
    file_stat merge_head_stat;
    std::string merge_message;
    file_stat merge_msg_stat;
    oid cherry_pick_head_id, revert_head_id, rebase_head_id;
    head_state cherry_pick_head, revert_head, rebase_head;
    file_stat cherry_pick_head_stat, revert_head_stat, rebase_head_stat;
    file_stat rebase_done_stat;

    std::vector<submodule_entry> submodules;  // by path
    file_stat gitmodules_stat;
    std::vector<file_dependency> submodule_dependencies;  // absolute paths
    std::vector<worktree_entry> worktrees;                // the main one first, then by name

    file_stat index_stat, alternates_stat;
    std::shared_ptr<loaded_index const> index;  // never null
    std::vector<index_conflict> conflicts;
    // The index is there but did not load: no changes are shown for it.
    bool index_unreadable = false;
    uint64_t index_generation = 0;
    std::vector<status_entry> work_tree_changes;
    std::vector<change> staged_changes;
    file_stat head_log_stat, stash_log_stat;

    shared_folder_list git_dir_folders, common_dir_folders, work_tree_folders;
    std::vector<std::string> nested_git_dirs, nested_git_files;

    SP<config> configuration;
    file_stat config_stat;
    bool rebase_amend = false;
    bool rebase_break = false;
    // Owns every interned name the lists point into; only grows.
    string_pool pool;

private:
    struct scan_state;

    void scan_git_dir(scan_state* scan);
    void list_object_directories(scan_state* scan);
    void load_configuration(scan_state* scan, uint32_t options, SP<config> given);
    void read_index_file();
    void run_status(bool nested);
    void read_staged_changes();
    void apply_staged_attributes();

    // The state of operations in progress and the reflogs.
    void read_merge_message();
    void read_merge_heads();
    void resolve_state_head(char const* name, file_stat const& stamp, oid* id, head_state* head);
    void read_rebase_done();
    void read_reflog(char const* name, std::vector<reflog_entry>* log);

    void read_alternates();
    void read_submodules();
    void update_submodule_urls();
    bool submodule_dependencies_changed();
    void read_worktrees();

    repo_folders folders() const;
    ref_sources sources() const;
};

// The first broken rule of a scanned record, or "" when none is: ref lists
// in ref order, folder lists sorted, submodules by path, a stamp for every
// tracked file that exists.
std::string check_repository(repository_record const& record);

}  // namespace zgit
