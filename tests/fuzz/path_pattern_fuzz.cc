// Arbitrary bytes as one pattern line and a few paths: the parsed pattern
// keeps its shape's rules, and each shape's matcher (the fast byte
// comparisons and the glob matcher alike) agrees with a naive backtracking
// matcher over the pattern text. Inputs are cut short so the naive matcher
// stays quick.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <string>

#include "tests/support/naive_glob.h"
#include "zgit/patterns/path_pattern_list.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string const input(reinterpret_cast<char const*>(data), size);
    size_t const newline = input.find('\n');
    std::string const line = input.substr(0, std::min<size_t>(newline, 20));
    bool const ignore_case = !line.empty() && (line[0] & 1);
    auto const pattern = zgit::parse_path_pattern(line, input.size() > 1 && (input[1] & 1) ? "base" : "", ignore_case);
    if (!pattern) return 0;
    if (!zgit::check_path_pattern(*pattern).empty()) __builtin_trap();
    zgit::path_pattern_view const view = zgit::view_of(*pattern);
    size_t at = newline == std::string::npos ? input.size() : newline + 1;
    for (int n = 0; n < 4 && at < input.size(); ++n) {
        size_t const end = std::min(input.find('\n', at), input.size());
        std::string const path = input.substr(at, std::min<size_t>(end - at, 24));
        at = end + 1;
        // Only what a repository-relative path can be: no NUL, no empty
        // component, no leading or trailing "/".
        if (path.empty() || path.find('\0') != std::string::npos || path.find("//") != std::string::npos ||
            path.front() == '/' || path.back() == '/')
            continue;
        zgit::path_parts const parts = zgit::make_path_parts(path.data(), path.data() + path.size());
        int64_t const name_length = parts.length - (parts.name - parts.path);
        bool const by_path = zgit::path_pattern_matches_path(view, parts.path, parts.length);
        bool const by_name = zgit::path_pattern_matches_name(view, parts.name, name_length);
        bool const naive_path = pattern->kind != zgit::path_pattern_kind::star_suffix &&
                                test_support::naive_glob(pattern->text, true).matches(path);
        bool const naive_name = test_support::naive_glob(pattern->text, false).matches(std::string(parts.name));
        if (by_path != naive_path) __builtin_trap();
        if (!pattern->match_path && by_name != naive_name) __builtin_trap();
    }
    return 0;
}
