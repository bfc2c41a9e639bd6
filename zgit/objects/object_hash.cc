/*
 * Feeds the header text, its NUL and the content to one digest in turn, so the content is never
 * copied to join them.
 */
#include "zgit/objects/object_hash.h"

#include <cstdio>

#include "core/sha_digest.h"

namespace zgit {

oid hash_object(object_type type, void const* content, uint64_t length, object_format format) {
    char header[48];
    int const n = std::snprintf(header, sizeof header, "%s %llu", object_type_name(type),
                                static_cast<unsigned long long>(length));
    sha_digest digest(format == object_format::sha256 ? sha_kind::sha256 : sha_kind::sha1);
    // The count from snprintf leaves out the NUL, hence the one added.
    digest.update(header, static_cast<unsigned long>(n) + 1);  // with the NUL
    digest.update(content, length);
    oid id;
    digest.finish(id.bytes);
    return id;
}

}  // namespace zgit
