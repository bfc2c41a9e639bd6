#pragma once
// The walk find in files and the status make over a work tree: the
// repository-wide ignore rules, then each folder's ".gitignore" from the top
// down, and a path inside an ignored folder counted as ignored. Shared by the
// ignore tests and the ignore benchmark.

#include <functional>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "zgit/files/file_system.h"
#include "zgit/patterns/path_pattern_list.h"

namespace zgit_test {

struct walked_path {
    std::string path;  // relative to the work tree
    bool is_directory;
    bool ignored;
};

// Calls `visit` for every entry below the work tree but ".git", parents
// before children. `rules` holds the repository-wide rules and is restored
// on return.
inline void walk_ignores(zgit::file_system* fs, std::string const& work_tree, bool ignore_case,
                         zgit::path_pattern_list* rules, std::function<void(walked_path const&)> const& visit,
                         std::string const& folder = {}, bool folder_ignored = false) {
    size_t const kept = rules->size();
    std::string const full = folder.empty() ? work_tree : work_tree + "/" + folder;
    // An ignored folder's own rules cannot change anything below it.
    if (!folder_ignored) zgit::load_path_patterns(fs, full + "/.gitignore", folder, ignore_case, rules, false);
    memory_arena arena;
    std::vector<zgit::dir_entry> entries;
    fs->list_dir(work_tree, folder, false, &entries, &arena);
    for (zgit::dir_entry const& e : entries) {
        std::string const name(e.name, e.name_length);
        if (name == ".git") continue;
        walked_path p{folder.empty() ? name : folder + "/" + name, (e.kind & zgit::kind_directory) != 0, false};
        std::string matched = p.path;
        if (ignore_case) {
            for (char& c : matched) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        p.ignored = folder_ignored || zgit::match_path_patterns(*rules, matched.c_str(), p.is_directory);
        visit(p);
        if (p.is_directory) walk_ignores(fs, work_tree, ignore_case, rules, visit, p.path, p.ignored);
    }
    rules->resize(kept);
}

}  // namespace zgit_test
