#pragma once
// What the git reader learns about a path or a directory entry.

#include <cstdint>

namespace zgit {

// Bits of an entry's kind. A directory has only kind_directory.
enum file_kind : uint32_t {
    kind_directory = 1,
    kind_symlink = 2,
    kind_executable = 4,
    kind_ignored = 8,  // set by callers whose ignore rules exclude the entry
    kind_gitlink = 16,
    kind_socket = 32,
    kind_special = 64,  // a FIFO or a device: never opened
};

// Times are nanoseconds since the epoch. All zero means absent.
struct file_stat {
    int64_t size = 0;
    int64_t mtime = 0;
    int64_t ctime = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    uint32_t kind = 0;
};

// Every field equal: the file is taken to be unchanged.
bool same_stamp(file_stat const& a, file_stat const& b);

// One entry of a listing; the name lives in the caller's arena and is
// followed by "/" for a directory of lstat_dir or list_dir, else by NUL.
struct dir_entry {
    int64_t size = 0;
    int64_t mtime = 0;
    int64_t ctime = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    char const* name = nullptr;
    uint32_t kind = 0;
    uint16_t name_length = 0;
    uint16_t attributes = 0;  // free for callers
};

// The kind of a 16-bit git file mode: 100755 executable, 120000 link,
// 160000 submodule, anything else a plain file.
uint32_t file_kind_from_mode(uint16_t mode);

}  // namespace zgit
