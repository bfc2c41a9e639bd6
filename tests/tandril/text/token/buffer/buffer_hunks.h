#pragma once
// The change tracker's hunks as new-side line ranges in git diff -U0's
// terms (git_diff_hunks.h gives git's side).

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace git_diff_hunks {

// (first line, line count) of the new side, 1-based; a count of 0 is a
// deletion after the first line.
using line_hunks = std::vector<std::pair<int64_t, int64_t>>;

inline int64_t line_of(std::u32string const& text, int64_t position) {
    return 1 + std::count(text.begin(), text.begin() + position, U'\n');
}

// The tracker's hunks in git's terms.
inline line_hunks buffer_hunks(TextBuffer& buffer) {
    std::u32string const text = buffer.storage().text();
    std::vector<hunk_record> records;
    SelectionSet const hunks = buffer.hunks(SelectionRegion(0, int64_t(text.size())), &records);
    line_hunks out;
    for (size_t i = 0; i < hunks.regions().size(); ++i) {
        SelectionRegion const& r = hunks.regions()[i];
        int64_t const begin = std::min(r.a, r.b), end = std::max(r.a, r.b);
        int64_t const first = line_of(text, begin);
        // Only deleted lines: git names the line before them.
        if (begin == end || (records[i].ends_at_deleted_before && line_of(text, end) == first))
            out.emplace_back(first - 1, 0);
        else
            out.emplace_back(first, line_of(text, end - 1) - first + 1);
    }
    return out;
}

inline line_hunks buffer_hunks(text_buffer_testing::buffer_fixture& b) { return buffer_hunks(*b.buffer); }

}  // namespace git_diff_hunks
