#pragma once
// The object format a repository's configuration asks for.

#include "zgit/config/config.h"
#include "zgit/objects/oid.h"

namespace zgit {

// sha256 when extensions.objectFormat is exactly "sha256"; sha1 otherwise,
// and without a configuration.
object_format read_object_format(config const* c);

}  // namespace zgit
