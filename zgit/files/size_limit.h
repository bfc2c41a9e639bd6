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
};

// False, with the fixed message in *message, when `size` is over the limit.
bool check_size_limit(uint64_t size, size_limit limit, char const** message);

// True for exactly the messages check_size_limit gives.
bool is_size_limit_error(char const* message);

}  // namespace zgit
