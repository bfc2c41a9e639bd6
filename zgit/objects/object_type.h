#pragma once
// The kinds of git objects, numbered as packs store them.

#include "zgit/files/size_limit.h"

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

// The limit an object of `type` is read under: commits, trees and tags have
// one of their own unless the caller's is tighter; blobs keep the caller's.
size_limit object_size_limit(object_type type, size_limit caller);

}  // namespace zgit
