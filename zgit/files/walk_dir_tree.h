#pragma once
// Breadth-first listings of a folder and everything below it: a folder's
// entries come before those of its subfolders.

#include <cstdint>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "zgit/files/file_system.h"

namespace zgit {

// Lists root and every folder below it, links to folders followed, each
// folder once (a link cycle is not walked again). `files` gets every
// non-folder with its path relative to root, `dirs` the full path of every
// folder listed. A first-level folder whose name equals one of the
// `exclusion_count` names, ASCII case ignored, is not entered.
void walk_dir_tree(file_system* fs, substring root, std::vector<dir_entry>* files, std::vector<substring>* dirs,
                   memory_arena* arena, substring const* exclusions, int exclusion_count);

// The clock the lock wait reads; tests inject their own.
class lock_wait_clock {
public:
    virtual ~lock_wait_clock() = default;
    // Wall-clock seconds since the epoch, comparable with file times.
    virtual int64_t now_seconds() = 0;
    // Time passed since some fixed moment, in milliseconds.
    virtual int64_t elapsed_milliseconds() = 0;
    virtual void sleep_milliseconds(int ms) = 0;
};

lock_wait_clock* system_lock_wait_clock();

// walk_dir_tree, listed again every 100 ms while git holds a lock file (a
// file with the extension "lock") touched within the last 9 seconds, but for
// no more than 10 seconds in all: a lock dated in the future, or one touched
// again and again, does not hold the walk for ever. The caller passes empty
// lists; the names end up in `arena`.
void walk_dir_tree_settled(file_system* fs, substring root, std::vector<dir_entry>* files,
                           std::vector<substring>* dirs, memory_arena* arena, substring const* exclusions,
                           int exclusion_count, lock_wait_clock* clock = system_lock_wait_clock());

}  // namespace zgit
