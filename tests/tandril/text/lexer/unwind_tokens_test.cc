/*
 * Checks how a list of tokens is cut back to a restart position and what is reported about the
 * removed part: characters, tokens and the context to resume from. Seven tokens over three lines
 * are built afresh for each case, cut, and compared with the matching prefix of the text. A second
 * test covers a current line that ends in a line break.
 */
#include "tandril/text/lexer/unwind_tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tandril/text/lexer/plain_tokenise.h"

namespace {

struct three_lines {
    // Three lines at text position 1000; the last one is the current line.
    std::u32string const text = U"ab cd\nef\ngh ij";
    int64_t const text_position = 1000;
    // The first two lines take 6 and 3 characters with their breaks, so the last one starts at
    // 1000 + 9.
    int64_t const last_line_position = 1009;
    // Just the addresses matter: they serve as two distinct contexts that are not null and are
    // never followed.
    int node[2] = {};
    lexer_context const at_ef = reinterpret_cast<lexer_context>(&node[0]);
    lexer_context const at_ij = reinterpret_cast<lexer_context>(&node[1]);
    std::vector<LexedToken> tokens;

    three_lines() {
        plain_tokenise_without_context(text, nullptr, &tokens);
        // "ab ", "cd", "\n", "ef", "\n", "gh ", "ij"
        tokens[3].context = at_ef;
        // The indexes rely on the split shown above; "ef" starts at 1006 and "ij" at 1012.
        tokens[6].context = at_ij;
    }

    std::u32string kept() const {
        std::u32string s;
        for (auto const& t : tokens) s += t.characters.str();
        return s;
    }
};

TEST(unwind_tokens, removes_from_the_restart_position) {
    // Supplies the two contexts as marks for the table. Its addresses differ from those in the
    // copy that is cut, so the last check translates them.
    three_lines const shape;
    lexer_context const at_ef = shape.at_ef, at_ij = shape.at_ij;
    struct {
        int64_t restart;
        unsigned long removed_tokens;
        lexer_context context;
    } const cases[] = {
        {1014, 0, nullptr},  // the end: nothing
        {1200, 0, nullptr},
        {1012, 1, at_ij},    // at a token start
        {1013, 1, nullptr},  // inside the last token: cut
        {1009, 2, nullptr},  // the current line's start
        {1006, 4, at_ef},    // an earlier line
        {1004, 6, nullptr},  // inside "cd"
        {1000, 7, nullptr},  // everything
        {900, 7, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.restart);
        three_lines fresh;
        unwound_tokens removed = unwind_tokens(&fresh.tokens, fresh.last_line_position, c.restart);
        // The clamp covers restarts outside the text: 1200 keeps all 14 characters and 900 keeps
        // none. For 1004 it gives 4, so "ab c" stays and 10 characters go. The cut "cd" counts as
        // removed although its "c" stays, which makes 6 tokens.
        int64_t keep = std::clamp<int64_t>(c.restart - fresh.text_position, 0, fresh.text.size());
        EXPECT_EQ(fresh.kept(), fresh.text.substr(0, keep));
        EXPECT_EQ(removed.characters, static_cast<int64_t>(fresh.text.size()) - keep);
        EXPECT_EQ(removed.tokens, c.removed_tokens);
        EXPECT_EQ(removed.context, c.context == at_ij ? fresh.at_ij : c.context == at_ef ? fresh.at_ef : nullptr);
    }
}

TEST(unwind_tokens, a_current_line_ending_in_a_line_break) {
    std::u32string const lines = U"x\nyz\n";
    std::vector<LexedToken> tokens;
    plain_tokenise_without_context(lines, nullptr, &tokens);
    // The text starts at 0, so the current line starts at 2 and the restart falls inside "yz". The
    // "z" and the break go: two characters from two tokens, with "yz" counted although "y" stays.
    unwound_tokens removed = unwind_tokens(&tokens, 2, 3);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens.back().characters.str(), U"y");
    EXPECT_EQ(removed.characters, 2);
    EXPECT_EQ(removed.tokens, 2u);
}

}  // namespace
