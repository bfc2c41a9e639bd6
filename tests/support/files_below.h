#pragma once
// Every regular file below a folder with its bytes, named by its path below
// it with "/" separators: how tests hold a tree of packages in memory.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

template <class Take>
void for_each_file_below(std::filesystem::path const& root, Take&& take) {
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        take(std::filesystem::relative(entry.path(), root).generic_string(), bytes.str());
    }
}

}  // namespace test_support
