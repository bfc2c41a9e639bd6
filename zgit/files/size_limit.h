#pragma once
// The size limits under which files and objects are read. A size equal to a
// limit passes.

#include <cstdint>

namespace zgit {

enum class size_limit : int {
    no_limit = 0,
    object_limit = 1,          // 32 GiB
    small_object_limit = 2,    // 1 GiB
    diff_limit = 3,            // 1023 MiB
    automatic_diff_limit = 4,  // 1023 MiB, and 16 MiB for diffs nobody asked for
    // A hostile repository must not make a folder that was merely opened
    // cost gigabytes: what git itself writes stays far below these.
    structure_limit = 5,  // 64 MiB: commits, trees and tags
    index_limit = 6,      // 256 MiB: the index file
    refs_limit = 7,       // 256 MiB: packed-refs and the repository's other small files
    config_limit = 8,     // 16 MiB: one configuration file
    loose_ref_limit = 9,  // 64 KiB: HEAD or one loose ref
};

// The largest size the limit lets pass; UINT64_MAX for no_limit.
uint64_t size_limit_bytes(size_limit limit);

// False, with the fixed message in *message, when `size` is over the limit.
bool check_size_limit(uint64_t size, size_limit limit, char const** message);

// True for exactly the messages check_size_limit gives.
bool is_size_limit_error(char const* message);

}  // namespace zgit
