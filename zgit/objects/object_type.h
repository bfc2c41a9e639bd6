#pragma once
// The kinds of git objects, numbered as packs store them.

namespace zgit {

enum class object_type : int {
    none = 0,
    commit = 1,
    tree = 2,
    blob = 3,
    tag = 4,
    offset_delta = 6,     // only inside packs
    reference_delta = 7,  // only inside packs
};

// "commit", "tree", "blob" or "tag"; "" for the others.
char const* object_type_name(object_type type);

}  // namespace zgit
