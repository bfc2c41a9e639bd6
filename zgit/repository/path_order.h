#pragma once
// Git's order of paths: folders sort as if their names ended in "/".

#include <cstdint>
#include <vector>

#include "core/substring.h"

namespace zgit {

// Negative, zero or positive. The file "a.c" sorts before the folder "a",
// which sorts before the file "a0".
int compare_paths(substring a, substring b, bool a_is_directory, bool b_is_directory, bool ignore_case);

// Zero when `path` lies inside `directory` (every path lies inside the empty
// one); otherwise the side of the folder's contents it sorts on.
int compare_path_to_directory(substring path, substring directory);

// Two names of tree entries.
int compare_tree_names(substring a, substring b);

// A record of a sorted path list: its length, then its bytes.
struct sorted_path {
    uint32_t length;
    char bytes[1];

    substring text() const { return substring(bytes, bytes + length); }
};

// Binary search over a list sorted by compare_paths (both flags set); true
// only for an entry equal byte for byte.
bool sorted_paths_contain(substring path, std::vector<sorted_path const*> const& list, bool ignore_case);

}  // namespace zgit
