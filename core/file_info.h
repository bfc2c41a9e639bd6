#pragma once
// file_info: what a stat tells about a path, the entries of directory scans,
// and the stat functions that fill it.

#include <sys/stat.h>

#include <cstdint>

#include "core/path_functions.h"
#include "core/substring.h"

struct file_info {
    static constexpr uint32_t directory = 1;
    static constexpr uint32_t symlink = 2;  // a link itself, or a folder reached through one
    static constexpr uint32_t hidden = 4;   // the name begins with "."

    substring path;  // not owned: the caller's string, or a copy in a scan's arena
    int64_t size = -1;
    // 100-nanosecond units since 1601-01-01 (see to_file_time); -1 unknown.
    int64_t write_time = -1;
    int64_t change_time = -1;  // of the inode's status
    uint64_t inode = 0;
    uint64_t device = 0;
    uint32_t flags = 0;
};

// Seconds and nanoseconds since 1970 in file_info time units.
int64_t to_file_time(timespec const& t);

// Fills every field but `path` and `flags` from a stat result.
void set_stat_fields(struct stat const& st, file_info* out);

// stat, links followed: `flags` is `directory` or 0. `out->path` refers to
// `path`. False when the stat fails, with the fields of an unknown file.
bool stat_file(char const* path, file_info* out);
// lstat: `flags` is `symlink` for a link, else `directory` or 0.
bool stat_symlink(char const* path, file_info* out);

// The path can be stat-ed (links followed) and is not / is a directory.
bool file_exists(char const* path);
bool directory_exists(char const* path);
// -1 when the stat fails.
int64_t file_size(char const* path);
int64_t file_write_time(char const* path);

// Orders by inode, the order that stats a folder's entries fastest.
bool cmp_inode(file_info const& a, file_info const& b);
bool cmp_file_info(file_info const& a, file_info const& b, path_compare_function compare);
