#pragma once
// A loose object file: a zlib stream of a header ("blob 12" and a NUL byte)
// followed by the content.

#include <cstdint>

#include "zgit/files/size_limit.h"
#include "zgit/objects/object_data.h"

namespace zgit {

// The object in a loose file's bytes. Failures name "find_loose_object".
object_result read_loose_object(char const* data, uint64_t length, size_limit limit);

}  // namespace zgit
