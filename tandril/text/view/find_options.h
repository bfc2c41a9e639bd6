#pragma once
// The option bits a find panel or a plug-in hands to the find and replace
// operations.

#include <cstdint>

enum find_option : uint32_t {
    find_regex = 1,
    find_case_sensitive = 2,
    find_whole_word = 4,
    find_reverse = 8,
    find_wrap = 16,
    find_preserve_case = 32,
    // The match's start is selected as an empty region.
    find_select_start = 64,
};
