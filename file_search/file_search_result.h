#pragma once
// The report of one searched file: what kind of outcome, how many matches,
// and the lines to show (match lines with their regions, context lines
// without).

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"

enum file_result_kind : uint32_t {
    file_result_ok = 0,
    file_result_unable_to_open = 1,
    file_result_too_large = 2,
    file_result_binary = 3,
    file_result_regex_stack_exhausted = 4,
    file_result_regex_too_complex = 5,
};

struct result_line {
    uint32_t line = 0;  // 0-based
    std::u32string text;  // without its line break
    // One region per non-empty match touching the line, in characters from
    // the line's start; a match spanning lines reaches before 0 or past the
    // end. xpos is -1.
    std::vector<SelectionRegion> regions;
};

struct file_search_result {
    uint32_t match_count = 0;
    uint32_t kind = file_result_ok;
    std::string path;  // as listed; an open buffer without a file by its name
    std::vector<result_line> lines;  // ascending by line
};
