#pragma once
// Pairs of generated source files for the line-diff benchmarks: 50,000 lines
// with a share of them changed, and a pair made mostly of repeated lines.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace line_diff_bench {

struct source_pair {
    std::string old_text;
    std::string new_text;
};

inline std::string source_line(std::mt19937_64& rng, uint64_t n) {
    switch (rng() % 10) {
        case 0: return "}\n";
        case 1: return "\n";
        case 2: return "    return result;\n";
        case 3: return "  if (value_" + std::to_string(rng() % 500) + " > limit) {\n";
        default:
            return "    auto item_" + std::to_string(n) + " = compute(" + std::to_string(rng() % 100000) + ", x);\n";
    }
}

inline std::string repeated_line(std::mt19937_64& rng) {
    static char const* const lines[] = {"}\n", "\n", "    x = 0;\n", "{\n"};
    return lines[rng() % 4];
}

// `changed_percent` of the lines replaced, deleted or followed by a new one;
// with `repeated`, almost every line is one of four.
inline source_pair make_source_pair(int changed_percent, bool repeated, int64_t lines = 50000) {
    std::mt19937_64 rng(static_cast<uint64_t>(changed_percent) * 31 + repeated);
    std::vector<std::string> old_lines;
    for (int64_t i = 0; i < lines; ++i)
        old_lines.push_back(repeated && rng() % 50 ? repeated_line(rng) : source_line(rng, static_cast<uint64_t>(i)));
    source_pair pair;
    int64_t fresh = lines;
    for (std::string const& line : old_lines) {
        pair.old_text += line;
        if (static_cast<int>(rng() % 100) >= changed_percent) {
            pair.new_text += line;
            continue;
        }
        switch (rng() % 3) {
            case 0: break;
            case 1: pair.new_text += source_line(rng, static_cast<uint64_t>(fresh++)); break;
            default: pair.new_text += line + source_line(rng, static_cast<uint64_t>(fresh++)); break;
        }
    }
    return pair;
}

struct pair_case {
    char const* name;
    int changed_percent;
    bool repeated;
};

inline constexpr pair_case pair_cases[] = {
    {"1pct", 1, false}, {"10pct", 10, false}, {"30pct", 30, false}, {"repeated", 10, true}};

}  // namespace line_diff_bench
