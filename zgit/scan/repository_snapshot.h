#pragma once
// What the git status tracker copies out of a repository record after a
// scan. Names in the ref lists point into the record's string pool, so the
// record must outlive its snapshots; the folder lists are shared, not copied.

#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/string_pool.h"
#include "zgit/attributes/attributes.h"
#include "zgit/config/config.h"
#include "zgit/index/loaded_index.h"
#include "zgit/objects/change.h"
#include "zgit/objects/object_store.h"
#include "zgit/refs/ref_lists.h"
#include "zgit/status/status_entry.h"

namespace zgit {

struct submodule_entry {
    std::string name;     // as in ".gitmodules"
    std::string path;     // relative to the work tree
    std::string git_dir;  // where its repository was looked for
    oid head_id;          // zero when unresolved
    bool url_configured = false;
};

struct worktree_entry {
    std::string name;
    std::string path;  // its working folder
    std::string git_dir;
    oid head_id;
    head_state head;
    bool locked = false;
};

// Sorted folder paths, interned; never changed once published.
using folder_list = std::vector<pooled_string const*>;
using shared_folder_list = std::shared_ptr<folder_list const>;

struct repository_snapshot {
    SP<config> configuration;
    SP<object_store> objects;
    SP<attributes> attribute_rules;
    bool scanned = false;
    bool rebase_in_progress = false;
    bool rebase_stopped = false;  // at an "edit" (amend) or a "break"
    bool sequencer_in_progress = false;
    oid head_id;
    std::vector<oid> merge_heads;
    oid cherry_pick_head_id, revert_head_id, rebase_head_id;
    head_state head, cherry_pick_head, revert_head, rebase_head;
    std::string merge_message;
    std::vector<ref_entry> remotes, heads, tags;
    std::vector<std::string> remote_names;
    std::vector<upstream_entry> upstreams;
    std::vector<reflog_entry> head_log, stash_log;
    uint64_t index_generation = 0;
    std::vector<status_entry> work_tree_changes;
    std::vector<change> staged_changes;
    std::vector<index_conflict> conflicts;
    std::shared_ptr<loaded_index const> index;
    std::vector<submodule_entry> submodules;
    std::vector<worktree_entry> worktrees;
    std::string common_dir;
    shared_folder_list git_dir_folders, common_dir_folders, work_tree_folders;
    std::vector<std::string> nested_git_dirs, nested_git_files;
    bool no_symlinks = false;
    bool ignore_case = false;
};

}  // namespace zgit
