#pragma once
// Text operations on "/"-separated paths. Paths are UTF-8 bytes; nothing here
// touches the file system.

#include <string>

#include "core/substring.h"

class string_buffer;

// Removes "." components and resolves ".." against the component before it,
// replacing the content of *out and returning a view of it. `path` must not
// point into *out.
//
// A leading "/" and a trailing "/" are kept; a run of "/" inside the path
// reads as one. A ".." with nothing left to cancel is dropped: an absolute
// path stops at the root, but a relative one loses the climb:
//   "a/../../b" -> "b"     "../a" -> "a"      (relative: climbs are lost)
//   "/.."       -> "/"     "/../a" -> "/a"    (absolute: stays absolute)
// Callers that need to stay inside a folder must check the result.
substring compress_path(substring path, string_buffer* out);

// `path` when it is absolute, else `dir` and `path` joined by one "/"; then
// compressed as above.
std::string make_full_path(substring dir, substring path);
