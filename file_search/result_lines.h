#pragma once
// The lines a file's matches give: every line a match touches, with the
// match as a region relative to that line, and the context lines around
// them. Built only for files that have matches, reading the text only as
// far as the last line written.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/u32substring.h"
#include "file_search/file_search_result.h"

struct result_size_limit {
    std::atomic<int64_t>* used = nullptr;  // shared by every file of a search
    int64_t limit = 0;                     // 0: none
};

// Appends the lines of `text` in ascending order. `matches` point into
// `text`, in the order found. With a limit, each line's length plus 24 a
// region is added to *used; the line that takes it past the limit is the
// last appended, and false is returned.
bool append_result_lines(u32substring text, std::vector<u32substring> const& matches, int32_t context_lines,
                         result_size_limit const& size, std::vector<result_line>* out);
