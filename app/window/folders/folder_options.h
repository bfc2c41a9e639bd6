#pragma once
// What a window keeps of one of its folders besides the path: its display
// name, its own pattern lists as its entry gave them, and whether links to
// folders are followed. The folder catalogue reads them when it scans.

#include <array>
#include <string>
#include <vector>

// The keys of a folder's pattern lists, in the order they are written.
inline constexpr std::array<char const*, 7> folder_pattern_keys = {
    "file_include_patterns",  "file_exclude_patterns",  "folder_include_patterns", "folder_exclude_patterns",
    "index_include_patterns", "index_exclude_patterns", "binary_file_patterns",
};

struct folder_options {
    std::string name;  // shown in place of the folder's last component when not empty
    std::array<std::vector<std::string>, folder_pattern_keys.size()> patterns;
    bool follow_symlinks = true;

    friend bool operator==(folder_options const&, folder_options const&) = default;
};
