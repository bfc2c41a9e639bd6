#pragma once
// Reading a rule file (ignore or attribute rules) the way a hostile work tree
// cannot abuse: only regular files, not over a size bound, and, for files
// inside the work tree, not through a symbolic link.

#include <cstdint>
#include <optional>
#include <string>

#include "core/substring.h"
#include "zgit/files/file_system.h"

namespace zgit {

// Larger rule files are not read at all.
constexpr uint64_t largest_rule_file = uint64_t(100) << 20;

// The file's bytes; nothing when it is missing, unreadable, not a regular
// file, larger than largest_rule_file, or a symbolic link while
// `follow_symlinks` is false.
std::optional<std::string> read_rule_file(file_system* fs, substring path, bool follow_symlinks);

}  // namespace zgit
