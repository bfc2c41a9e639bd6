#pragma once
// The text that users report as slow to search: 388,000 identical lines
// (15 MB), each holding the whole word "word" once.

#include <string>

namespace word_lines {

constexpr int lines = 388000;
constexpr char line[] = "lorem ipsum dolor word sit amet elit x\n";

inline std::string const& text() {
    static std::string const out = [] {
        std::string s;
        s.reserve(lines * (sizeof line - 1));
        for (int i = 0; i < lines; ++i) s += line;
        return s;
    }();
    return out;
}

}  // namespace word_lines
