#pragma once
// Relative paths that stay where they point: every name between slashes is
// a real one.

#include "core/substring.h"

namespace zgit {

// True when no name of the path is empty, "." or "..", so that it neither
// climbs, nor starts or ends with "/", nor doubles one; false for "".
bool has_only_plain_names(substring path);

}  // namespace zgit
