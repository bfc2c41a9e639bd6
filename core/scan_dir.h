#pragma once
// Directory scans that fill file_info entries, their paths copied into the
// caller's arena (NUL-terminated there, so they can be passed on as C
// strings).

#include <vector>

#include "core/file_info.h"
#include "core/substring.h"

class memory_arena;

// What a single-level scan may leave out, and what it tells besides the
// entries.
struct single_dir_scan {
    // Asked (with `user`) of each entry that the folder says is a folder or
    // a plain file; one it refuses is left out before its stat. Links and
    // entries of unknown type are always stat-ed.
    bool (*wanted)(substring name, bool directory, void* user) = nullptr;
    void* user = nullptr;
    // Entries the folder says are folders (not links) get no stat: for a
    // caller that lists each of them itself and takes their status from that
    // listing (`self`). Their inode is the folder entry's, their device the
    // listed folder's, their size and times unknown (-1). Every entry is
    // stat-ed when the listed folder's own status cannot be had.
    bool skip_folder_stats = false;
    // When given, the listed folder's own status (links followed), as the
    // folder was when it was opened for the listing; a stat of its path when
    // it cannot be opened; the fields of an unknown file when neither works.
    file_info* self = nullptr;
};

// One level of `dir`, "." and ".." left out. Each entry's `path` is its bare
// name. Entries are stat-ed, and left, in the order of the folder entries'
// own inodes (which is the cheap order to stat them in). The stat follows
// links, so a successful one reports the inode of the file an entry leads
// to, not the entry's: a symbolic link's place in the order does not follow
// from its reported inode. An entry whose stat fails keeps its own inode and
// the other fields of an unknown file. Pass an empty vector: the whole of it
// is sorted and stat-ed.
void scan_single_dir(substring dir, std::vector<file_info>* out, memory_arena* arena, single_dir_scan const& how);
inline void scan_single_dir(substring dir, std::vector<file_info>* out, memory_arena* arena) {
    scan_single_dir(dir, out, arena, single_dir_scan{});
}

// The entries of `dir` (and, when `recursive`, of every folder below it)
// whose name matches the wildcard `pattern` (an empty pattern matches
// everything), folders included. Paths are full paths beginning with `dir`;
// the whole of *out ends sorted by path (cs_compare_path). Entries whose
// stat fails are left out.
//
// A recursive scan enters every folder, matched or not, unless `filter`
// returns false for it (called with `user`); folders reached through a
// symbolic link are entered too but carry file_info::symlink, and no folder
// is entered twice, so link loops end.
void scan_dir(substring dir, substring pattern, bool recursive, bool (*filter)(file_info const*, void*), void* user,
              std::vector<file_info>* out, memory_arena* arena);
