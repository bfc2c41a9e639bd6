/*
 * Tests the rules of order and presence that a scan's results must keep and returns the first
 * broken one as text, changing nothing in the record. The rescan uses it as a debug check after
 * joining the status thread, since it reads the folder list which that thread swaps in.
 */
#include "zgit/repository/path_order.h"
#include "zgit/scan/change_test.h"
#include "zgit/scan/repository_record.h"

namespace zgit {

namespace {

std::string check_folders(shared_folder_list const& list, char const* what) {
    if (!list) return std::string(what) + " is missing";
    // Equality counts as a fault too, so a folder listed twice is reported like a wrong order.
    for (size_t i = 1; i < list->size(); ++i)
        if (compare_paths((*list)[i - 1]->text(), (*list)[i]->text(), true, true, false) >= 0)
            return std::string(what) + " out of order at " + (*list)[i]->text().str();
    return {};
}

}  // namespace

std::string check_repository(repository_record const& r) {
    for (auto const* list : {&r.refs.heads, &r.refs.remotes, &r.refs.tags, &r.refs.packed_heads,
                             &r.refs.packed_remotes, &r.refs.packed_tags}) {
        std::string const problem = check_ref_list_sorted(*list);
        if (!problem.empty()) return problem;
    }
    for (auto const& [list, what] : {std::pair{&r.git_dir_folders, "git folder list"},
                                     std::pair{&r.common_dir_folders, "common folder list"},
                                     std::pair{&r.work_tree_folders, "work-tree folder list"}}) {
        std::string const problem = check_folders(*list, what);
        if (!problem.empty()) return problem;
    }
    for (size_t i = 1; i < r.submodules.size(); ++i) {
        substring const a(r.submodules[i - 1].path), b(r.submodules[i].path);
        // Equal paths pass here, unlike in the folder lists.
        if ((r.ignore_case ? a.icompare(b) : compare_paths(a, b, false, false, false)) > 0)
            return "submodules out of order at " + r.submodules[i].path;
    }
    if (!r.index) return "no index";
    // An unreadable index is exempt because its stamp is cleared on purpose, to force another
    // read.
    if (r.scanned && !r.index_unreadable && is_absent(r.index_stat) && !r.index->entries.empty())
        return "an index without its stamp";
    file_stat now;
    // Without a ref table HEAD is read from files, which it then depends on.
    if (r.scanned && r.refs.table.empty() && r.repo->fs->lstat((r.repo->git_dir + "/HEAD").c_str(), &now) &&
        r.refs.head_dependencies.empty())
        return "HEAD resolved from no file";
    return {};
}

}  // namespace zgit
