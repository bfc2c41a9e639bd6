#pragma once
// The one form in which a folder list keeps and compares paths.

#include <string>

#include "core/substring.h"

// The absolute path with "." and ".." resolved, runs of "/" read as one and
// no trailing "/" (but "/" itself); empty for an empty or relative path.
std::string normal_folder_path(substring path);

// For normal paths: whether `path` is `folder` or lies inside it, and then
// the part below it ("" for the folder itself). The root holds every path.
bool path_below(substring folder, substring path, std::string* below);
