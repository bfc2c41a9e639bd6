#pragma once
// The path with every symbolic link in it resolved, through the file layer.

#include <string>

#include "core/substring.h"
#include "zgit/files/file_system.h"

namespace zgit {

// An absolute path with links resolved and "." and ".." folded. Components
// that do not exist are kept as written. Empty when the links loop or nest
// too deep.
std::string real_path(file_system* fs, substring absolute_path);

}  // namespace zgit
