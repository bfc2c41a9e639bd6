#pragma once
// The reference steps of a repository scan over a real git folder, for the
// tests and the benchmark: the loose walk, the packed read, the merge and HEAD.

#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/refs/ref_lists.h"

namespace zgit_test {

// Every file below the git folder with its stamp, as the scan's name table.
inline zgit::name_table git_dir_names(zgit::file_system* fs, std::string const& git_dir) {
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    memory_arena arena;
    zgit::walk_dir_tree(fs, git_dir, &files, &dirs, &arena, nullptr, 0);
    zgit::name_table names;
    for (auto const& f : files)
        names.insert({std::string(f.name, f.name_length), zgit::file_stat{f.size, f.mtime, f.ctime, f.inode, f.device, f.kind}});
    return names;
}

inline std::vector<std::string> loose_ref_names(zgit::file_system* fs, std::string const& git_dir) {
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    memory_arena arena;
    zgit::walk_dir_tree(fs, git_dir + "/refs", &files, &dirs, &arena, nullptr, 0);
    std::vector<std::string> names;
    for (auto const& f : files) names.push_back("refs/" + std::string(f.name, f.name_length));
    return names;
}

inline void scan_refs(zgit::ref_lists* refs, zgit::repo_folders const& folders, zgit::object_format format,
                      string_pool* pool) {
    zgit::read_loose_refs(refs, folders, format, pool, loose_ref_names(folders.fs, folders.git_dir));
    zgit::read_packed_refs(refs, folders, pool, nullptr);
    zgit::merge_packed_refs(refs);
    zgit::resolve_head(refs, folders, format);
}

}  // namespace zgit_test
