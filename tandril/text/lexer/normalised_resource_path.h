#pragma once
// Whether a path taken from a syntax file names a resource as it is: no
// empty, "." or ".." component, no leading "/", no backslash and no NUL.
// Such paths are refused before they reach the resource loader or a cache
// file name, so that "Packages/../../x" can never leave the mounts.

#include "core/substring.h"

bool is_normalised_resource_path(substring path);
