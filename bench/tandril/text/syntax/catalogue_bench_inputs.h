#pragma once
// What the catalogue benchmark and its Oniguruma peer share: the first-line
// rules and the lines matched against them.

#include <string>
#include <vector>

#include "core/utf_conversions.h"

namespace catalogue_bench {

constexpr int rules = 200;

inline std::string first_line_rule(int i) { return "^#!.*\\bprog" + std::to_string(i) + "\\b"; }

inline std::vector<std::u32string> generated_lines() {
    std::vector<std::u32string> lines;
    for (int i = 0; i < 1000; ++i) {
        // Half the lines match one rule; the rest match none.
        std::string const line = i % 2 ? "#!/usr/bin/env prog" + std::to_string((i * 37) % rules) + " -x"
                                       : "#!/usr/bin/env other" + std::to_string(i) + " --flag";
        lines.push_back(convert_utf8_to_utf32(line));
    }
    return lines;
}

}  // namespace catalogue_bench
