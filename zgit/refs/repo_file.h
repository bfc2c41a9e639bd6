#pragma once
// Reading a file of the repository by its name relative to the git folder,
// falling back to the common folder of a linked work tree.

#include <memory>
#include <string>

#include "core/result.h"
#include "core/substring.h"
#include "zgit/files/file_stat.h"
#include "zgit/config/error_log.h"
#include "zgit/files/file_system.h"

namespace zgit {

struct repo_folders {
    file_system* fs = nullptr;
    std::string git_dir;
    std::string common_dir;  // equal to git_dir outside linked work trees
};

// The name must not leave the folders; callers check it. `stamp`, when
// given, receives the lstat stamp of the file whose result is returned and
// is left alone when that file is missing.
result<std::unique_ptr<file_contents>> read_repo_file(repo_folders const& folders, substring name,
                                                      bool follow_symlinks, file_stat* stamp,
                                                      size_limit limit = size_limit::refs_limit);

// Logs a read of `name` refused for its size; a missing file, the usual
// case, is not worth a word.
void log_size_refusal(error_log* log, basic_error const& failure, substring name);

}  // namespace zgit
