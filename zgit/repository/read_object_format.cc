/*
 * Maps one configuration key to a hash format, testing for null before the lookup.
 */
#include "zgit/repository/read_object_format.h"

namespace zgit {

object_format read_object_format(config const* c) {
    substring value;
    if (c && find_value(*c, "extensions.objectformat", &value) && value == "sha256") return object_format::sha256;
    return object_format::sha1;
}

}  // namespace zgit
