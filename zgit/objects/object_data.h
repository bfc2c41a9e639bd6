#pragma once
// What a lookup of an object yields: its type and its content.

#include "core/result.h"
#include "zgit/objects/buffer.h"
#include "zgit/objects/object_type.h"

namespace zgit {

struct object_data {
    object_type type = object_type::none;
    SP<buffer> content;
};

// A failure with an empty message means the object is simply not there.
using object_result = result<object_data>;

}  // namespace zgit
