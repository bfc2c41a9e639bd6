/*
 * Carries out the file_system interface with overrides alone, so code that holds a file_system
 * pointer, such as walk_dir_tree and real_path, runs on it unchanged.
 */
#pragma once
// The file system of the running machine. It holds no state, so one object
// serves every thread.

#include "zgit/files/file_system.h"

namespace zgit {

class posix_file_system final : public file_system {
public:
    // walk_dir_tree passes the same two vectors for folder after folder, so entries must be
    // appended and the earlier ones kept.
    void stat_dir(substring root, substring sub, std::vector<dir_entry>* files, std::vector<substring>* dirs,
                  memory_arena* arena) override;
    void lstat_dir(substring root, substring sub, bool flag, std::vector<dir_entry>* entries,
                   memory_arena* arena) override;
    void list_dir(substring root, substring sub, bool flag, std::vector<dir_entry>* entries,
                  memory_arena* arena) override;
    bool is_dir(char const* path) override;
    bool lstat(char const* path, file_stat* out) override;
    // real_path passes false on a symbolic link and takes the contents as the link's target text.
    result<std::unique_ptr<file_contents>> read_file(substring path, bool follow_symlinks, size_limit limit) override;
    result<std::unique_ptr<file_contents>> read_file_beneath(substring root, substring relative,
                                                             size_limit limit) override;
    result<std::unique_ptr<zgit::open_file>> open_file(substring path, bool follow_symlinks, size_limit limit,
                                                       uint64_t read_threshold) override;
};

}  // namespace zgit
