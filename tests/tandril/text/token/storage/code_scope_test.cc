/*
 * Checks which scope names count as code, and that a token run stores the answer in its flags.
 */
#include "tandril/text/token/storage/code_scope.h"

#include <gtest/gtest.h>

#include "core/init_core.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/token_run.h"

namespace {

class code_scope : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }
    ScopeNameTable names;
};

TEST_F(code_scope, source_that_is_not_a_comment_is_code) {
    struct scope_case {
        char const* scope;
        bool code;
    };
    // A scope name counts by its leading atom, wherever it stands in the stack, and comment beats
    // source in either order: "comment.block source.c" is not code, but "text.comment source.c"
    // is, since its comment atom comes second.
    scope_case const cases[] = {
        {"source", true},
        {"source.c++", true},
        {"source.python string.quoted.double", true},
        {"text.html.basic source.js.embedded", true},
        {"source.c++ comment.line.double-slash", false},
        {"comment.block source.c", false},
        {"text.plain", false},
        // Atoms match whole: neither of these is source or comment.
        {"sourcery.x", false},
        {"source.c commentary.x", true},
        {"text.comment source.c", true},
    };
    for (scope_case const& c : cases) EXPECT_EQ(scope_is_code(names.intern(c.scope)), c.code) << c.scope;
    EXPECT_FALSE(scope_is_code(nullptr));
}

TEST_F(code_scope, a_run_keeps_its_answer_in_its_flags) {
    // Starts with an unrelated flag set, to show that storing the answer keeps it.
    TokenRun run{names.intern("source.c"), 0, run_trailing_blank, 0, 0};
    EXPECT_TRUE(is_code_run(&run));
    EXPECT_EQ(run.flags, run_trailing_blank | run_code_known | run_is_code);
    // Answered from the flags from now on.
    run.scope = names.intern("text.plain");
    // Working it out again from the new scope would give false.
    EXPECT_TRUE(is_code_run(&run));

    TokenRun prose{names.intern("text.plain"), 0, 0, 0, 0};
    EXPECT_FALSE(is_code_run(&prose));
    // The known bit alone is a stored "no", distinct from zero flags, which mean not yet asked.
    EXPECT_EQ(prose.flags, run_code_known);
}

}  // namespace
