/*
 * Runs lex_line on single lines and checks the context it returns and the tokens it leaves. The
 * cases are a syntax without rules, no context at all, and lines at and just over the length
 * limit. In each case the tokens joined together must give the line back.
 */
#include "tandril/text/lexer/lex_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tests/tandril/text/lexer/test_lexer.h"

namespace {

// GoogleTest builds a new fixture for each test, so the scratch, branches and tokens never carry
// over between tests.
struct lex_line_test : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }

    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;

    // Comparing this with the line shows that no character was lost, repeated or moved.
    static std::u32string joined(std::vector<LexedToken> const& tokens) {
        std::u32string s;
        for (auto const& t : tokens) s += t.characters.str();
        return s;
    }
};

TEST_F(lex_line_test, a_syntax_without_rules_gives_plain_tokens_lexed_normally) {
    CompiledSyntax plain("Packages/Text/Plain text.tmLanguage");
    LexerState main;
    main.syntax = &plain;
    main.scope = main.content_scope = plain.scope_names.intern("text.plain ");
    plain.main_context = &main;
    std::u32string const line = U"one  two/x\n";
    capture_request capture;
    capture.position = 14;
    EXPECT_EQ(lex_line(&scratch, &main, line.data(), line.data() + line.size(), &tokens, 10, &branches, &capture),
              &main);
    EXPECT_EQ(joined(tokens), line);
    // Asserted before tokens[0] is read. Spaces stay with the word before them.
    ASSERT_EQ(tokens.size(), 5u);  // "one  ", "two", "/", "x", "\n"
    EXPECT_EQ(tokens[0].context, &main);
    EXPECT_EQ(tokens[0].resume_barrier, 1);
    for (auto const& t : tokens) EXPECT_EQ(t.scope, main.content_scope);
    EXPECT_EQ(capture.context, &main);
}

TEST_F(lex_line_test, no_context_gives_unscoped_tokens) {
    std::u32string const line = U"a b\n";
    EXPECT_EQ(lex_line(&scratch, nullptr, line.data(), line.data() + line.size(), &tokens, 0, &branches, nullptr),
              nullptr);
    EXPECT_EQ(joined(tokens), line);
    for (auto const& t : tokens) EXPECT_EQ(t.scope, nullptr);
}

TEST_F(lex_line_test, lines_over_the_limit_skip_the_rules) {
    CompiledSyntax syntax("Packages/Toy/Toy.corvane-syntax");
    test_lexer::toy_lexer toy(&syntax);
    // A comment opener that the rules would act on; too long a line hides it.
    for (unsigned long length : {max_lexed_line_length, max_lexed_line_length + 1}) {
        // Two characters of opener, length - 3 of filler and the line break add up to length.
        std::u32string line = U"/*" + std::u32string(length - 3, U'x') + U"\n";
        ASSERT_EQ(line.size(), length);
        // Both rounds share the vector, so it is emptied for the checks below to concern this line
        // alone.
        tokens.clear();
        // The counter runs on across rounds, so only the difference tells whether this call used
        // the rules.
        unsigned long before = toy.lines_lexed;
        lexer_context after = lex_line(&scratch, toy.main_context(), line.data(), line.data() + line.size(), &tokens,
                                       0, &branches, nullptr);
        // A line of exactly the limit is still lexed by the rules and ends in the comment context.
        // One character more leaves the main context in place.
        bool within = length <= max_lexed_line_length;
        EXPECT_EQ(toy.lines_lexed - before, within ? 1u : 0u);
        EXPECT_EQ(after, within ? toy.comment_context() : toy.main_context());
        EXPECT_EQ(joined(tokens), line);
        EXPECT_EQ(tokens[0].context, toy.main_context());
        EXPECT_EQ(tokens[0].resume_barrier, within ? 1 : 0);
        // The long run of "x" must be cut into pieces, whether or not the rules ran.
        for (auto const& t : tokens) EXPECT_LE(t.characters.length(), 255u);
        EXPECT_EQ(tokens.back().characters.str(), U"\n");
    }
}

}  // namespace
