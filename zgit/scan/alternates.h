#pragma once
// The lines of "objects/info/alternates" as the folders of the alternate
// object stores.

#include <string>
#include <vector>

#include "core/substring.h"

namespace zgit {

// Each line names an objects folder, absolute, under "~", or relative to
// `objects_dir` (the repository's own objects folder) as git resolves it.
// The folder around that objects folder is returned; lines that do not end
// in "objects" are skipped.
std::vector<std::string> parse_alternates(substring text, std::string const& objects_dir);

}  // namespace zgit
