#pragma once
// file_system: the one way the git reader touches the disk. Paths are bytes
// with no encoding applied. A directory argument is root + "/" + sub, or root
// alone when sub is empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory_arena.h"
#include "core/result.h"
#include "core/substring.h"
#include "zgit/files/file_stat.h"
#include "zgit/files/open_file.h"
#include "zgit/files/size_limit.h"

namespace zgit {

class file_system {
public:
    virtual ~file_system() = default;

    // Appends one directory's non-directories to `files` (names relative to
    // root, in inode order, stat'ed through links) and its subdirectories to
    // `dirs` (full paths).
    virtual void stat_dir(substring root, substring sub, std::vector<dir_entry>* files, std::vector<substring>* dirs,
                          memory_arena* arena) = 0;
    // Appends every entry of one directory, lstat'ed, names relative to it.
    // Here and in list_dir, `sub` is entered from root one folder at a time
    // and never through a symbolic link: a listing stays below the root.
    virtual void lstat_dir(substring root, substring sub, bool flag, std::vector<dir_entry>* entries,
                           memory_arena* arena) = 0;
    // As lstat_dir, with kinds only.
    virtual void list_dir(substring root, substring sub, bool flag, std::vector<dir_entry>* entries,
                          memory_arena* arena) = 0;
    // True when the path, links followed, is a directory.
    virtual bool is_dir(char const* path) = 0;
    // Fills *out without following a final link; false, leaving it, on failure.
    virtual bool lstat(char const* path, file_stat* out) = 0;
    // The whole file; no_limit and object_limit read under small_object_limit.
    // Without following, a symbolic link gives its target text.
    virtual result<std::unique_ptr<file_contents>> read_file(substring path, bool follow_symlinks,
                                                             size_limit limit) = 0;
    // As read_file without following links, for `relative` below `root`:
    // no folder on the way may be a symbolic link; a final link gives its
    // target text.
    virtual result<std::unique_ptr<file_contents>> read_file_beneath(substring root, substring relative,
                                                                     size_limit limit) = 0;
    // Files below `read_threshold` bytes are read whole, larger ones mapped,
    // and a descriptor is kept when mapping fails.
    virtual result<std::unique_ptr<zgit::open_file>> open_file(substring path, bool follow_symlinks, size_limit limit,
                                                               uint64_t read_threshold) = 0;
};

}  // namespace zgit
