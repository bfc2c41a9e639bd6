#pragma once
// Directory scans that fill file_info entries, their paths copied into the
// caller's arena (NUL-terminated there, so they can be passed on as C
// strings).

#include <vector>

#include "core/file_info.h"
#include "core/substring.h"

class memory_arena;

// One level of `dir`, "." and ".." left out. Each entry's `path` is its bare
// name. Entries are stat-ed, and left, in the order of the folder entries'
// own inodes (which is the cheap order to stat them in). The stat follows
// links, so a successful one reports the inode of the file an entry leads
// to, not the entry's: a symbolic link's place in the order does not follow
// from its reported inode. An entry whose stat fails keeps its own inode and
// the other fields of an unknown file. Pass an empty vector: the whole of it
// is sorted and stat-ed.
//
// `wanted` (may be null), called with `user`, is asked of each entry that
// the folder says is a folder or a plain file; one it refuses is left out
// before its stat. Links and entries of unknown type are always stat-ed.
using scan_entry_filter = bool (*)(substring name, bool directory, void* user);
void scan_single_dir(substring dir, std::vector<file_info>* out, memory_arena* arena,
                     scan_entry_filter wanted = nullptr, void* user = nullptr);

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
