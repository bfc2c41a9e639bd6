/*
 * Looks a name up in two folders in turn: the git folder first, then the common folder when the
 * first read fails and the two differ. Both tries go through one helper that pairs the contents
 * with a stamp, so the stamp comes from the same folder as the result.
 */
#include "zgit/refs/repo_file.h"

namespace zgit {
namespace {

result<std::unique_ptr<file_contents>> read_in(repo_folders const& folders, std::string const& dir, substring name,
                                               bool follow_symlinks, file_stat* stamp, size_limit limit) {
    std::string const path = dir + "/" + name.str();
    auto contents = folders.fs->read_file(path, follow_symlinks, limit);
    // lstat stamps a link itself, even when the read followed it.
    if (stamp) folders.fs->lstat(path.c_str(), stamp);
    return contents;
}

}  // namespace

result<std::unique_ptr<file_contents>> read_repo_file(repo_folders const& folders, substring name,
                                                      bool follow_symlinks, file_stat* stamp, size_limit limit) {
    // Holds the first try's stamp back, so a failed read there does not touch the caller's
    // `stamp`.
    file_stat own;
    auto contents = read_in(folders, folders.git_dir, name, follow_symlinks, stamp ? &own : nullptr, limit);
    if (contents || folders.common_dir == folders.git_dir) {
        if (stamp && contents) *stamp = own;
        return contents;
    }
    return read_in(folders, folders.common_dir, name, follow_symlinks, stamp, limit);
}

void log_size_refusal(error_log* log, basic_error const& failure, substring name) {
    if (!is_size_limit_error(failure.message.c_str())) return;
    basic_error e = failure;
    e.message = name.str() + " is not read: " + failure.message;
    log_error(log, std::move(e));
}

}  // namespace zgit
