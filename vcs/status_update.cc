/*
 * Turns a snapshot of a repository into the flags, counts and ignore lists shown for it, and works
 * out what differs from the previous update. build_status_update does the conversion, adding a
 * file's flags also to the folders above it up to the root, whose path is the empty string. The
 * lookups read that result by hash and by binary search, so the ignore lists have to stay sorted
 * with the compare function stored beside them. check_status_update tests both rules.
 */
#include "vcs/status_update.h"

#include <algorithm>

#include "core/path_functions.h"
#include "zgit/repository/path_order.h"

namespace {

}  // namespace

// Binary search: list has to be in compare_paths order under the same ignore_case, or names in it
// are missed.
bool in_interest_list(substring relative, zgit::folder_list const& list, bool ignore_case) {
    auto const it = std::lower_bound(list.begin(), list.end(), relative,
                                     [&](pooled_string const* a, substring b) {
                                         return zgit::compare_paths(a->text(), b, true, true, ignore_case) < 0;
                                     });
    return it != list.end() && zgit::compare_paths((*it)->text(), relative, true, true, ignore_case) == 0;
}

namespace {

// Names of `now` that `before` lacks, as root + "/" + name.
void new_folders(zgit::shared_folder_list const& now, zgit::shared_folder_list const& before, std::string const& root,
                 bool ignore_case, std::vector<std::string>* out) {
    // One pass over two lists sorted alike, in which j only moves forward: old a, c and new a, b,
    // c give only b. A null before makes every name new, and folders that vanished are not
    // reported.
    if (!now || now == before) return;
    static zgit::folder_list const none;
    zgit::folder_list const& old = before ? *before : none;
    size_t j = 0;
    for (pooled_string const* name : *now) {
        // Stays 1 when old is used up, so the name counts as new.
        int order = 1;
        while (j < old.size() && (order = zgit::compare_paths(old[j]->text(), name->text(), true, true, ignore_case)) < 0)
            ++j;
        if (j < old.size() && order == 0) continue;
        out->push_back(root + "/" + name->text().str());
    }
}

void sort_paths(std::vector<std::string>* list, path_compare_function compare) {
    std::sort(list->begin(), list->end(), [compare](std::string const& a, std::string const& b) {
        return compare(a, b) < 0;
    });
}

std::string join_working_path(std::string const& work_tree, std::string const& relative) {
    // The empty path is the root, so work tree /p gives /p with no trailing slash.
    return relative.empty() ? work_tree : work_tree + "/" + relative;
}

// Paths whose flags differ between the two maps, joined to the work tree.
void changed_paths(status_map const& before, status_map const& now, std::string const& work_tree,
                   std::vector<std::string>* out) {
    // This pass finds changed and vanished paths, the next one only new paths, so no path is
    // listed twice.
    for (auto const& [path, flags] : before) {
        auto const it = now.find(path);
        if (it == now.end() || it->second != flags) out->push_back(join_working_path(work_tree, path));
    }
    for (auto const& [path, flags] : now)
        if (before.find(path) == before.end()) out->push_back(join_working_path(work_tree, path));
}

bool sorted_contains(std::vector<std::string> const& list, substring path, path_compare_function compare) {
    auto const it = std::lower_bound(list.begin(), list.end(), path,
                                     [compare](std::string const& a, substring b) { return compare(a, b) < 0; });
    return it != list.end() && compare(*it, path) == 0;
}

bool has_ignored_ancestor(repo_status const& status, substring relative) {
    // Begins at the parent, so relative itself is not tested; the callers do that first.
    for (substring p = branch_path(relative); !p.empty(); p = branch_path(p))
        if (sorted_contains(status.ignored_dirs, p, status.compare)) return true;
    return false;
}

}  // namespace

void status_update::mark_file_status(substring path, uint64_t flags) {
    // Flags add up: a file both staged and modified keeps both.
    status.file_status[path.str()] |= flags;
    mark_folder_status(branch_path(path), flags);
}

void status_update::mark_folder_status(substring path, uint64_t flags) {
    // For a/b this marks a/b, a and the empty root; the root has to be marked before the test ends
    // the loop.
    for (;;) {
        status.folder_status[path.str()] |= flags;
        if (path.empty()) return;
        path = branch_path(path);
    }
}

status_update build_status_update(zgit::repository_record const& record, repo_status const& previous) {
    status_update u;
    repo_status& s = u.status;
    s.snapshot = record.snapshot();
    zgit::repository_snapshot const& snap = s.snapshot;
    // Set before the rest: the maps and the sorting and searching below depend on it through
    // compare.
    s.case_sensitive = !snap.ignore_case;
    s.compare = strict_compare_path_func(s.case_sensitive);
    s.file_status = make_status_map(s.case_sensitive);
    s.folder_status = make_status_map(s.case_sensitive);
    if (snap.head.symbolic) s.head = head_info{1, snap.head.target, snap.head_id};
    else s.head = head_info{0, {}, snap.head_id};

    zgit::repository const& repo = *record.repo;
    zgit::repository_snapshot const& before = previous.snapshot;
    new_folders(snap.git_dir_folders, before.git_dir_folders, repo.git_dir, false, &u.new_watch_dirs[git_dir_root]);
    // If one folder served as both, its subfolders would be reported twice.
    if (repo.common_dir != repo.git_dir)
        new_folders(snap.common_dir_folders, before.common_dir_folders, repo.common_dir, false,
                    &u.new_watch_dirs[common_dir_root]);
    new_folders(snap.work_tree_folders, before.work_tree_folders, repo.work_tree, snap.ignore_case,
                &u.new_watch_dirs[work_tree_root]);

    for (zgit::submodule_entry const& m : snap.submodules) {
        bool const known = std::any_of(before.submodules.begin(), before.submodules.end(),
                                       [&](zgit::submodule_entry const& o) { return s.compare(o.path, m.path) == 0; });
        if (!known) u.new_submodules.push_back(m.path);
    }

    for (std::string dir : snap.nested_git_dirs) {
        // The slash goes so that lib/ is found by a lookup for lib; a lone / is kept.
        if (dir.size() >= 2 && dir.back() == '/') dir.pop_back();
        s.ignored_dirs.push_back(std::move(dir));
    }
    // The walk gives them in its own order; lookups search with the update's.
    s.ignored_files = snap.nested_git_files;
    sort_paths(&s.ignored_dirs, s.compare);
    sort_paths(&s.ignored_files, s.compare);
    // Vectors are compared place by place, so this has to follow the sorting.
    u.ignore_lists_changed = s.ignored_dirs != previous.ignored_dirs || s.ignored_files != previous.ignored_files;

    for (zgit::status_entry const& e : snap.work_tree_changes) {
        // Presence in the index and in the work tree picks the flag: tree only is untracked, both
        // is modified, index only is missing.
        bool const tracked = !e.index_id.is_zero();
        bool const folder = (e.working_kind & (zgit::kind_directory | zgit::kind_gitlink)) != 0;
        uint64_t flag = 0;
        if (e.in_working_tree && !tracked) flag = git_status::untracked, ++s.counts.untracked;
        else if (e.in_working_tree) flag = git_status::modified, ++s.counts.modified;
        else if (tracked) {
            ++s.counts.missing;
            // A missing file gets no entry of its own, only the folders above it are flagged; a
            // missing folder is flagged itself.
            if (!folder) {
                u.mark_folder_status(branch_path(e.path), git_status::missing);
                continue;
            }
            flag = git_status::missing;
        }
        if (folder) u.mark_folder_status(e.path, flag);
        else u.mark_file_status(e.path, flag);
    }

    for (zgit::change const& c : snap.staged_changes) {
        uint64_t flag;
        if (c.old_id.is_zero()) flag = git_status::added, ++s.counts.added;
        else if (c.new_id.is_zero()) flag = git_status::deleted, ++s.counts.deleted;
        else flag = git_status::staged, ++s.counts.staged;
        // Without a new path, as for a deletion, path and mode come from the old side.
        bool const index_side = !c.new_path.empty();
        std::string const& path = index_side ? c.new_path : c.old_path;
        uint16_t const mode = index_side ? c.new_mode : c.old_mode;
        if (mode >= 0xE000) u.mark_folder_status(path, flag);
        else if (flag == git_status::deleted) u.mark_folder_status(branch_path(path), flag);
        else u.mark_file_status(path, flag);
    }

    for (zgit::index_conflict const& c : snap.conflicts) {
        ++s.counts.unmerged;
        u.mark_file_status(c.path, git_status::unmerged);
    }
    // Missing and deleted files got no entry in file_status above, so their counts are added; a
    // file both staged and modified is one entry. One modified, one missing and one deleted file
    // give 3.
    s.counts.changed = s.file_status.size() + s.counts.missing + s.counts.deleted;

    // When the ignore lists changed, paths can look different with the same flags, so both lists
    // of changes stay empty and ignore_lists_changed speaks for them.
    if (!u.ignore_lists_changed) {
        changed_paths(previous.folder_status, s.folder_status, repo.work_tree, &u.changed_folders);
        sort_paths(&u.changed_folders, s.compare);
        changed_paths(previous.file_status, s.file_status, repo.work_tree, &u.changed_files);
        sort_paths(&u.changed_files, s.compare);
    }
    return u;
}

uint64_t file_status_of(repo_status const& status, substring relative) {
    // A file's own flags win over being ignored, and 0 means that there is nothing to show.
    auto const it = status.file_status.find(relative.str());
    if (it != status.file_status.end()) return it->second;
    if (sorted_contains(status.ignored_files, relative, status.compare)) return git_status::ignored;
    return has_ignored_ancestor(status, relative) ? git_status::ignored : 0;
}

uint64_t folder_status_of(repo_status const& status, substring relative) {
    auto const it = status.folder_status.find(relative.str());
    if (it != status.folder_status.end()) return it->second;
    if (!relative.empty() && sorted_contains(status.ignored_dirs, relative, status.compare)) return git_status::ignored;
    return has_ignored_ancestor(status, relative) ? git_status::ignored : 0;
}

bool is_ignored_path(repo_status const& status, substring relative) {
    // Unlike file_status_of, this does not look at ignored folders above: a file in one gives
    // false unless it is listed itself.
    if (status.file_status.count(relative.str())) return false;
    return sorted_contains(status.ignored_files, relative, status.compare);
}

std::string check_status_update(status_update const& update) {
    repo_status const& s = update.status;
    auto covered = [&](std::string const& path, uint64_t flags) -> std::string {
        // Climbs to the root: modified on a/b.c requires modified on a and on the empty path. A
        // folder may carry more flags than the path below it.
        for (substring p = branch_path(path);; p = branch_path(p)) {
            auto const it = s.folder_status.find(p.str());
            if (it == s.folder_status.end() || (it->second & flags) != flags)
                return "folder \"" + p.str() + "\" lacks the flags of \"" + path + "\"";
            if (p.empty()) return {};
        }
    };
    for (auto const& [path, flags] : s.file_status)
        if (std::string broken = covered(path, flags); !broken.empty()) return broken;
    for (auto const& [path, flags] : s.folder_status)
        if (!path.empty())
            if (std::string broken = covered(path, flags); !broken.empty()) return broken;
    auto sorted = [&](std::vector<std::string> const& list) {
        return std::is_sorted(list.begin(), list.end(),
                              [&](std::string const& a, std::string const& b) { return s.compare(a, b) < 0; });
    };
    if (!sorted(update.changed_files) || !sorted(update.changed_folders)) return "changed paths out of order";
    if (!sorted(s.ignored_dirs) || !sorted(s.ignored_files)) return "ignore lists out of order";
    return {};
}
