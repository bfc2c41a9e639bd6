#pragma once
// The id an object gets: the digest of its header ("blob 12" and a NUL byte,
// say) followed by its content.

#include <cstdint>

#include "zgit/objects/object_type.h"
#include "zgit/objects/oid.h"

namespace zgit {

oid hash_object(object_type type, void const* content, uint64_t length, object_format format);

inline oid hash_blob(void const* content, uint64_t length, object_format format) {
    return hash_object(object_type::blob, content, length, format);
}

}  // namespace zgit
