// What a load reports when a file fails: the regex check runs in pieces on
// the pool's threads beside the root's build, yet the error is always the
// one the file's first failing regex gives.

#include <gtest/gtest.h>

#include <string>

#include "core/task_pool.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tests/core/core_environment.h"
#include "tests/tandril/text/lexer/linked_grammar.h"

namespace {

testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

// Regexes that neither engine takes, one a few contexts into a file and one
// a few before its end, with distinct regexes filling the check's pieces
// around and between them: the library's compiles of the two may finish in
// either order.
TEST(compile_syntax_patterns_threads, the_first_refused_regex_is_reported_however_the_check_is_split) {
    if (!global_task_pool()) {
        ASSERT_TRUE(init_task_pool());
    }
    int const fillers = 40;
    for (int load = 0; load < 20; ++load) {
        int const apart = 1 + load % 4;
        linked_grammar g;
        LinkedContext* main = g.add("main");
        g.pattern(main, action_none, "a", "word");
        for (int c = 0; c < fillers; ++c) {
            LinkedContext* filler = g.add(("filler" + std::to_string(c)).c_str());
            if (c == apart) g.pattern(filler, action_none, "(?<!(a)+)c");
            if (c == fillers - apart) g.pattern(filler, action_none, "(?<!(b)+)c");
            for (int p = 0; p < 50; ++p) {
                std::string const regex = "w" + std::to_string(c * 50 + p) +
                                          "(?:alpha|beta|gamma|delta|epsilon)+[0-9a-f]{2,8}(?=[ \\t;,.]|$)";
                g.pattern(filler, action_none, regex.c_str());
            }
        }
        CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
        auto compiled = compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test");
        ASSERT_FALSE(compiled.ok());
        ASSERT_EQ(compiled.error().message, "Error in regex: invalid pattern in look-behind in regex (?<!(a)+)c")
            << "load " << load;
    }
}

// A record handed over linked may name a context of no file's list: the
// load fails before it builds anything, the root included.
TEST(compile_syntax_patterns_threads, a_target_outside_the_file_fails_before_the_root_is_built) {
    if (!global_task_pool()) {
        ASSERT_TRUE(init_task_pool());
    }
    linked_grammar g;
    linked_grammar elsewhere;
    LinkedContext* main = g.add("main");
    g.pattern(main, action_push, "a", "", {elsewhere.add("other")});
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    auto compiled = compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test");
    ASSERT_FALSE(compiled.ok());
    EXPECT_EQ(compiled.error().message, "Error in regex: a target context is not linked");
}

}  // namespace
