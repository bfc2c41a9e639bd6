// Parses and compiles arbitrary pattern bytes, alone and, split at NUL
// bytes, as one list: no crash, no sanitizer report, every error with a
// message, and every program produced passes the verifier.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tandril/text/uregex/engine/compiler/compile_regex_tree.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"
#include "tandril/text/uregex/engine/program/check_regex_program.h"

namespace {

void check(RegexProgram const& program) {
    if (!check_regex_program(program).empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* begin = reinterpret_cast<char const*>(data);
    char const* end = begin + size;
    RegexCompileCache cache;
    regex_parse_result const whole = parse_regex(substring(begin, end), 0, -1, cache);
    if (!whole.root && (whole.error_text.empty() || whole.error_line < 0 || whole.error_column < 0)) __builtin_trap();
    if (whole.root) {
        RegexProgram program;
        if (compile_regex_tree(whole.root, cache, program)) check(program);
    }
    std::vector<regex_node const*> trees;
    for (char const* from = begin; from <= end;) {
        char const* to = from;
        while (to < end && *to) ++to;
        int const flags = (to - from) & 3;  // both refusal flags take part too
        trees.push_back(parse_regex(substring(from, to), flags, static_cast<int32_t>(to - from) % 3 - 1, cache).root);
        from = to + 1;
    }
    RegexProgram set;
    std::vector<bool> built;
    if (compile_regex_trees(trees, cache, set, &built)) check(set);
    return 0;
}
