/*
 * Gives object types their names and picks the limit each is read under.
 */
#include "zgit/objects/object_type.h"

namespace zgit {

char const* object_type_name(object_type type) {
    switch (type) {
    case object_type::commit: return "commit";
    case object_type::tree: return "tree";
    case object_type::blob: return "blob";
    case object_type::tag: return "tag";
    default: return "";
    }
}

size_limit object_size_limit(object_type type, size_limit caller) {
    bool const structure = type == object_type::commit || type == object_type::tree || type == object_type::tag;
    // Delta entries don't count as structure, so they keep the caller's limit; the object they
    // build is checked under its base's type.
    if (!structure || size_limit_bytes(caller) <= size_limit_bytes(size_limit::structure_limit)) return caller;
    return size_limit::structure_limit;
}

}  // namespace zgit
