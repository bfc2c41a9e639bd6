#include "tandril/text/uregex/uregex.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(uregex, copies_share_the_expression) {
    uregex original(U"a+b", 2);
    uregex copy = original;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.expression(), original.expression());
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.expression()->pattern, U"a+b");
    EXPECT_EQ(copy.expression()->flags, 2u);

    uregex assigned;
    assigned = original;
    EXPECT_EQ(assigned.expression(), original.expression());
}

TEST(uregex, equality_by_pattern_and_flags) {
    struct row {
        uregex x, y;
        bool equal;
    };
    row const rows[] = {
        {uregex(), uregex(), true},
        {uregex(U"x", 0), uregex(), false},
        {uregex(), uregex(U"", 0), false},
        {uregex(U"x", 0), uregex(U"x", 0), true},
        {uregex(U"x", 0), uregex(U"x", 1), false},
        {uregex(U"x", 0), uregex(U"y", 0), false},
        {uregex(U"\U0001F600", 3), uregex(U"\U0001F600", 3), true},
    };
    for (auto const& r : rows) {
        EXPECT_EQ(r.x == r.y, r.equal);
        EXPECT_EQ(r.y == r.x, r.equal);
        EXPECT_EQ(r.x != r.y, !r.equal);
    }
}

TEST(uregex, moving_leaves_the_source_empty) {
    uregex source(U"[0-9]+", 0);
    uregex_expression const* expression = source.expression();
    uregex target = std::move(source);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source, uregex());
    EXPECT_EQ(target.expression(), expression);

    uregex assigned(U"other", 0);
    assigned = std::move(target);
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(assigned.expression(), expression);
}

TEST(uregex, the_expression_lives_while_a_copy_holds_it) {
    uregex survivor;
    {
        uregex first(U"keep", 1);
        survivor = first;
    }
    ASSERT_FALSE(survivor.empty());
    EXPECT_EQ(survivor.expression()->pattern, U"keep");
    EXPECT_EQ(survivor, uregex(U"keep", 1));
}

}  // namespace
