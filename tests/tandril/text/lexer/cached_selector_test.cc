// cached_selector against one-shot scoring of the same selector.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/lexer/cached_selector.h"
#include "tandril/text/lexer/scope_selector.h"

namespace {

// Checks that a selector which remembers its answers per scope agrees with scoring the same
// selector afresh. The fixture interns five scope names in one table; one test asks about them
// repeatedly under changing selectors, the other moves a single selector to a second table whose
// ids overlap the first's.
class cached_selector_test : public testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }

    // Declared before `scopes`, whose initializer interns into it; members are initialized in
    // declaration order.
    ScopeNameTable names;
    std::vector<ScopeName const*> scopes = {names.intern("source.c "), names.intern("source.c string.quoted "),
                                            names.intern("source.c comment.line "), names.intern("text.plain "),
                                            names.intern("source.c meta.preprocessor.c.include string.quoted ")};
};

TEST_F(cached_selector_test, answers_as_the_selector_scores_and_forgets_on_a_new_text) {
    char const* const selectors[] = {"string - meta.preprocessor", "source - comment", "-source", "(broken",
                                     "comment, text"};
    cached_selector cached;
    EXPECT_FALSE(cached.match(scopes[0]));  // nothing parsed yet
    std::mt19937 rng(12);
    // One object serves every selector, so an answer kept across `parse` would show: "source.c "
    // matches "source - comment" but not "-source", which comes next.
    for (char const* selector : selectors) {
        cached.parse(selector);
        EXPECT_EQ(cached.text(), selector);
        // Asked in a shuffled order, twice, so that cached answers are read.
        for (int round = 0; round < 2; ++round) {
            std::vector<ScopeName const*> order = scopes;
            std::shuffle(order.begin(), order.end(), rng);
            for (ScopeName const* scope : order)
                EXPECT_EQ(cached.match(scope), score_selector(selector, scope->text()) != 0)
                    << selector << " against " << scope->text().str();
        }
    }
}

TEST_F(cached_selector_test, a_cleared_cache_asks_again_for_scopes_of_another_table) {
    cached_selector cached;
    cached.parse("string");
    ScopeNameTable other;
    // Both ids 1, with different texts.
    other.intern("text.plain ");
    ScopeName const* comment = other.intern("comment.block ");
    // Without equal ids the lookup after the clear could not collide with the remembered one, and
    // the test would prove nothing.
    ASSERT_EQ(comment->id, scopes[1]->id);
    // Leaves a true answer remembered for id 1, which "comment.block " must not inherit.
    EXPECT_TRUE(cached.match(scopes[1]));
    cached.clear_cache();
    EXPECT_FALSE(cached.match(comment));
    EXPECT_FALSE(cached.match(nullptr));
}

}  // namespace
