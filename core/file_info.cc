/*
 * Turns the results of stat and lstat into file_info records, and answers single questions about a
 * path with a fresh stat each time. The two filling functions share the field conversion and the
 * values for an unknown file; they differ in whether a link at the end of the path is followed.
 */
#include "core/file_info.h"

namespace {

// 1970-01-01 in 100-nanosecond units since 1601-01-01.
constexpr int64_t unix_epoch_in_file_time = 116444736000000000;

void set_unknown(file_info* out) {
    out->size = -1;
    out->write_time = -1;
    out->change_time = -1;
    out->inode = 0;
    out->device = 0;
    out->flags = 0;
}

}  // namespace

int64_t to_file_time(timespec const& t) {
    // One second and 250 nanoseconds give 10000000 + 2 + 116444736000000000 = 116444736010000002;
    // the division drops the odd 50 nanoseconds.
    return int64_t(t.tv_sec) * 10000000 + t.tv_nsec / 100 + unix_epoch_in_file_time;
}

void set_stat_fields(struct stat const& st, file_info* out) {
    out->size = st.st_size;
    out->write_time = to_file_time(st.st_mtim);
    out->change_time = to_file_time(st.st_ctim);
    out->inode = st.st_ino;
    out->device = st.st_dev;
}

bool stat_file(char const* path, file_info* out) {
    out->path = path;
    struct stat st;
    if (stat(path, &st) != 0) {
        set_unknown(out);
        return false;
    }
    set_stat_fields(st, out);
    out->flags = S_ISDIR(st.st_mode) ? file_info::directory : 0;
    return true;
}

bool stat_symlink(char const* path, file_info* out) {
    out->path = path;
    struct stat st;
    if (lstat(path, &st) != 0) {
        set_unknown(out);
        return false;
    }
    set_stat_fields(st, out);
    // lstat reports the link itself, so a link to a folder gets `symlink` alone, without
    // `directory`.
    out->flags = S_ISLNK(st.st_mode) ? file_info::symlink : S_ISDIR(st.st_mode) ? file_info::directory : 0;
    return true;
}

bool file_exists(char const* path) {
    struct stat st;
    // Whatever is not a directory counts, a device or socket too; a link whose target is missing
    // does not.
    return stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directory_exists(char const* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t file_size(char const* path) {
    struct stat st;
    return stat(path, &st) == 0 ? int64_t(st.st_size) : -1;
}

int64_t file_write_time(char const* path) {
    struct stat st;
    return stat(path, &st) == 0 ? to_file_time(st.st_mtim) : -1;
}

bool cmp_inode(file_info const& a, file_info const& b) { return a.inode < b.inode; }

bool cmp_file_info(file_info const& a, file_info const& b, path_compare_function compare) {
    return compare(a.path, b.path) < 0;
}
