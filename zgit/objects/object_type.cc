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

}  // namespace zgit
