#pragma once
// The short forms that tell files of equal names apart: the folders of each
// path without the components all of them share, a long remainder written
// as its first component, "/…/" and its last.

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> shorten_paths(std::vector<std::string_view> const& paths);
