#pragma once
// Byte offsets of a text's line starts, with the text's size last: line i is
// [starts[i], starts[i + 1]). Shared by the tests and the fuzz target that
// apply line hunks.

#include <cstddef>
#include <string>
#include <vector>

inline std::vector<size_t> line_starts(std::string const& text) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && i + 1 < text.size()) starts.push_back(i + 1);
    if (text.empty()) starts.clear();
    starts.push_back(text.size());
    return starts;
}
