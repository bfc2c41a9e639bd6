#pragma once
// Compiling patterns in tests: parse and compile in one step, with the
// verifier run on every program produced.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/uregex/engine/compiler/compile_regex_tree.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"
#include "tandril/text/uregex/engine/program/check_regex_program.h"

namespace regex_testing {

// False when the pattern does not parse or compile; a compiled program must
// pass the verifier.
inline bool compile_pattern(std::string const& pattern, RegexCompileCache& cache, RegexProgram* program,
                            uint32_t* group_count = nullptr) {
    regex_parse_result const r = parse_regex(substring(pattern), 0, -1, cache);
    if (!r.root) return false;
    if (!compile_regex_tree(r.root, cache, *program)) return false;
    program->register_count = 2 * r.group_count;
    if (group_count) *group_count = r.group_count;
    EXPECT_EQ(check_regex_program(*program), "") << pattern;
    return true;
}

inline bool compile_patterns(std::vector<std::string> const& patterns, RegexCompileCache& cache,
                             RegexProgram* program) {
    std::vector<regex_node const*> trees;
    for (std::string const& p : patterns) trees.push_back(parse_regex(substring(p), 0, -1, cache).root);
    std::vector<bool> built;
    if (!compile_regex_trees(trees, cache, *program, &built)) return false;
    EXPECT_EQ(check_regex_program(*program), "");
    return true;
}

}  // namespace regex_testing
