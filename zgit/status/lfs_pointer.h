#pragma once
// The pointer file that the "lfs" clean step stores in place of a file's
// content: a version line, the content's SHA-256 and its size.

#include <string>

#include "core/substring.h"

namespace zgit {

// True for content that already is a pointer, which cleaning keeps.
bool is_lfs_pointer(substring content);

// "version ...\noid sha256:<hex>\nsize <bytes>\n" for the content.
std::string lfs_pointer_for(substring content);

}  // namespace zgit
