#include "tandril/text/uregex/uregex.h"

#include <gtest/gtest.h>

#include <utility>

#include "tandril/text/uregex/uregex_expression.h"

namespace {

uregex parsed(std::u32string const& pattern, uint32_t flags) {
    result<uregex> made = uregex::parse(pattern, flags);
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.ok() ? made.value() : uregex();
}

TEST(uregex, copies_share_the_expression) {
    uregex original = parsed(U"a+b", 2);
    uregex copy = original;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.expression(), original.expression());
    EXPECT_EQ(copy, original);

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
        {parsed(U"x", 0), uregex(), false},
        {uregex(), parsed(U"", 0), false},
        {parsed(U"x", 0), parsed(U"x", 0), true},
        {parsed(U"x", 0), parsed(U"x", 1), false},
        {parsed(U"x", 0), parsed(U"y", 0), false},
        {parsed(U"\U0001F600", 3), parsed(U"\U0001F600", 3), true},
    };
    for (auto const& r : rows) {
        EXPECT_EQ(r.x == r.y, r.equal);
        EXPECT_EQ(r.y == r.x, r.equal);
        EXPECT_EQ(r.x != r.y, !r.equal);
    }
}

TEST(uregex, moving_leaves_the_source_empty) {
    uregex source = parsed(U"[0-9]+", 0);
    uregex_expression const* expression = source.expression();
    uregex target = std::move(source);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source, uregex());
    EXPECT_EQ(target.expression(), expression);

    uregex assigned = parsed(U"other", 0);
    assigned = std::move(target);
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(assigned.expression(), expression);
}

TEST(uregex, the_expression_lives_while_a_copy_holds_it) {
    uregex survivor;
    {
        uregex first = parsed(U"keep", 1);
        survivor = first;
    }
    ASSERT_FALSE(survivor.empty());
    EXPECT_EQ(survivor.expression()->regex.str(), U"keep");
    EXPECT_EQ(survivor, parsed(U"keep", 1));
}

}  // namespace
