#pragma once
// Blocking file-system operations on UTF-8 paths: renaming and removing,
// folders, symbolic links, path resolution and the working directory. Each
// bool result is true on success.

#include <string>
#include <vector>

#include "core/substring.h"

class memory_arena;

bool rename_file(char const* from, char const* to);
bool delete_file(char const* path);
bool create_dir(char const* path, unsigned int mode);
bool delete_dir(char const* path);  // an empty one
bool create_symlink(char const* target, char const* link_path);

// Creates every missing folder of an absolute path. False for a relative
// path (nothing is created) and when the path already existed.
bool create_dir_and_parents(char const* path, unsigned int mode);
// Removes everything inside the folder that can be removed. Folders reached
// through symbolic links are neither entered nor removed, so a folder that
// holds such a link stays.
void recurse_delete_dir_contents(char const* path);
// The contents as above, then the folder itself; true when it is gone.
bool recurse_delete_dir(char const* path);

// The absolute path with every link, "." and ".." resolved. On failure *out
// receives `path` unchanged.
bool resolve_path(char const* path, std::string* out);
// The path itself or the nearest of its parents that is a symbolic link;
// false when there is none or a component is missing.
bool find_symlink_parent(char const* path, std::string* out);
// The target text of a symbolic link (up to 32 KiB).
bool read_symlink(char const* path, std::string* out);

// Empty when it cannot be read.
std::string get_current_directory();
// Logs "chdir failed" when the folder cannot be entered.
void set_current_directory(char const* path);

// Extended attributes are not kept on this platform: reading finds none,
// writing is accepted and ignored, deleting fails.
struct xattr {
    substring name;
    substring value;
};
bool read_xattrs(char const* path, memory_arena* arena, std::vector<xattr>* out);
bool write_xattr(char const* path, xattr const& attribute);
bool delete_xattr(char const* path, char const* name);
