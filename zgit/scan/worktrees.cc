// The main work tree and the linked ones listed in the common folder's
// "worktrees" folder, each with its HEAD.

#include <algorithm>

#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "zgit/refs/reftable.h"
#include "zgit/scan/repository_record.h"

namespace zgit {

// Puts the main work tree first and the linked ones after it by name. HEADs that name a branch are
// resolved through refs, so refs and configuration must be up to date before this runs.
void repository_record::read_worktrees() {
    worktrees.clear();
    memory_arena arena(4096);
    std::vector<dir_entry> listed;
    repo->fs->list_dir(repo->common_dir, "worktrees", false, &listed, &arena);
    std::vector<worktree_entry> linked;
    for (dir_entry const& e : listed) {
        if (e.kind != kind_directory) continue;
        std::string const name(e.name, e.name_length);
        std::string const folder = repo->common_dir + "/worktrees/" + name;
        auto gitdir = repo->fs->read_file(folder + "/gitdir", true, size_limit::refs_limit);
        // A folder without a readable "gitdir" file is left out, since nothing else here tells
        // where its work tree is.
        if (!gitdir) continue;
        std::string text(gitdir.value()->data(), gitdir.value()->size());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        reftable_refs table;
        file_stat tables;
        if (repo->fs->lstat((folder + "/reftable/tables.list").c_str(), &tables))
            table = read_reftable_stack(repo->fs, folder + "/reftable/tables.list", &pool, false);
        ref_sources sources;
        // HEAD belongs to the linked tree's own folder, while branches are shared through the
        // common folder and this record's ref lists.
        sources.folders = repo_folders{repo->fs, folder, repo->common_dir};
        sources.format = repo->hash_kind;
        sources.heads = &refs.heads;
        sources.packed_heads = &refs.packed_heads;
        sources.packed_refs_stat = refs.packed_refs_stat;
        sources.table = &table.others;
        worktree_entry w;
        w.head_id = resolve_ref(sources, "HEAD", &w.head, nullptr);
        file_stat locked;
        // The file's presence is the lock; its text is not read.
        w.locked = repo->fs->lstat((folder + "/locked").c_str(), &locked);
        string_buffer compressed;
        // The file names the tree's ".git" entry, so its parent is the working folder:
        // "/src/fix/.git" gives "/src/fix".
        w.path = compress_path(branch_path(convert_from_native_path(text)), &compressed).str();
        w.name = name;
        w.git_dir = folder;
        if (!w.name.empty()) linked.push_back(std::move(w));
    }
    std::sort(linked.begin(), linked.end(), [](worktree_entry const& a, worktree_entry const& b) { return a.name < b.name; });

    worktree_entry main;
    bool const linked_record = repo->git_dir != repo->common_dir;
    ref_sources sources;
    sources.folders = repo_folders{repo->fs, repo->common_dir, repo->common_dir};
    sources.format = repo->hash_kind;
    sources.heads = &refs.heads;
    sources.packed_heads = &refs.packed_heads;
    sources.packed_refs_stat = refs.packed_refs_stat;
    // In a record opened on a linked tree, refs.table is not the main tree's, so the table of the
    // common folder takes its place.
    sources.table = linked_record ? &refs.common_table : &refs.table;
    main.head_id = resolve_ref(sources, "HEAD", &main.head, nullptr);
    if (!linked_record) {
        main.path = repo->work_tree;
    } else {
        substring core_worktree;
        // repo->work_tree is the linked tree here, so the main one is found from "core.worktree",
        // taken relative to the common folder, or else as that folder's parent.
        if (configuration && find_value(*configuration, "core.worktree", &core_worktree))
            main.path = make_full_path(repo->common_dir, core_worktree);
        else
            main.path = branch_path(repo->common_dir).str();
    }
    main.name = leaf_name(main.path).str();
    main.git_dir = repo->common_dir;
    worktrees.push_back(std::move(main));
    for (worktree_entry& w : linked) worktrees.push_back(std::move(w));
}

}  // namespace zgit
