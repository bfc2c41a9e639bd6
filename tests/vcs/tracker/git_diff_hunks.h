#pragma once
// git diff -U0's hunks as new-side line ranges, to compare a buffer's
// change marks with (buffer_hunks.h gives the buffer's side).

#include <regex>
#include <string>
#include <vector>

#include "tests/vcs/tracker/tracker_support.h"

namespace git_diff_hunks {

using namespace vcs_test;
using namespace zgit_test;

// (first line, line count) of the new side, 1-based; a count of 0 is a
// deletion after the first line.
using line_hunks = std::vector<std::pair<int64_t, int64_t>>;

inline line_hunks git_hunks(git_fixture const& f, std::vector<std::string> const& args) {
    std::string const text = f.git_ok("r", args);
    static std::regex const header(R"(@@ -\d+(?:,\d+)? \+(\d+)(?:,(\d+))? @@)");
    line_hunks out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), header); it != std::sregex_iterator(); ++it)
        out.emplace_back(std::stoll((*it)[1]), (*it)[2].matched ? std::stoll((*it)[2]) : 1);
    return out;
}

inline std::string text_of(line_hunks const& h) {
    std::string out;
    for (auto const& [first, count] : h) out += "+" + std::to_string(first) + "," + std::to_string(count) + " ";
    return out;
}

}  // namespace git_diff_hunks
