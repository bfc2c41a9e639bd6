#pragma once
// Finding the repository a folder belongs to, and where its git folder and
// its work tree are. Everything reads the file system; no git program runs,
// and GIT_DIR is not read. A ".git" file or a "commondir" file counts only
// when it names something that looks like a git folder, so a hostile one
// cannot point a scan at the whole disk.

#include <optional>
#include <string>

#include "core/substring.h"
#include "zgit/files/file_system.h"

namespace zgit {

struct repository_location {
    std::string git_dir;
    std::string work_tree;
    bool work_tree_from_config = false;  // taken from core.worktree
};

// The nearest folder at or above `path` that holds a ".git" (folder or file)
// or is a separate git folder naming its work tree; empty when none. The
// file-system root is never examined.
std::string find_repository_root(file_system* fs, substring path);

// The folder holds a file "config", folders "refs" and "objects" and a file
// "HEAD".
bool is_git_directory(file_system* fs, substring folder);

// A file "HEAD", with folders "objects" and "refs" in the folder itself or in
// the folder its "commondir" names: what git accepts as a git folder.
bool looks_like_git_directory(file_system* fs, substring folder);

// Whether the git folder's config sets core.worktree; the work tree it names
// (relative to the git folder) goes to *work_tree when given.
bool read_core_worktree(file_system* fs, substring git_dir, std::string* work_tree = nullptr);

// The location for a folder (normally find_repository_root's result).
std::optional<repository_location> resolve_repository(file_system* fs, std::string folder);

// The folder a git folder's "commondir" names when that looks like a git
// folder; else the git folder itself.
std::string read_common_dir(file_system* fs, substring git_dir);

}  // namespace zgit
