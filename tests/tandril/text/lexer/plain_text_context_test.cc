/*
 * Drives one line through lex_line from the plain text context and checks that nothing in it
 * changes the context or the scope, then that concurrent callers of plain_text_context get the
 * same pointer.
 */
#include "tandril/text/lexer/plain_text_context.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/lexer_state.h"

namespace {

TEST(plain_text_context, lines_become_plain_tokens_in_an_unchanging_context) {
    init_core();
    lexer_context root = plain_text_context();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->content_scope, nullptr);
    EXPECT_EQ(std::string(root->content_scope->bytes(), root->content_scope->length), "text.plain ");

    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    // The comment opener and the unclosed quote would start a new state in a language with rules
    // for them; here they must stay ordinary characters.
    std::u32string const line = U"a /* b \"c\n";
    lexer_context after =
        lex_line(&scratch, root, line.data(), line.data() + line.size(), &tokens, 0, &branches, nullptr);
    EXPECT_EQ(after, root);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.front().context, root);
    EXPECT_TRUE(tokens.front().resume_barrier);
    std::u32string joined;
    for (LexedToken const& t : tokens) {
        EXPECT_EQ(t.scope, root->content_scope);
        joined += t.characters.str();
    }
    EXPECT_EQ(joined, line);
}

TEST(plain_text_context_threads, every_thread_gets_the_same_context) {
    init_core();
    // Each thread writes its own element, so the two writes do not race, and both joins come
    // before the first read.
    lexer_context seen[2] = {};
    std::thread a([&] { seen[0] = plain_text_context(); });
    std::thread b([&] { seen[1] = plain_text_context(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], plain_text_context());
}

}  // namespace
