/*
 * Runs one pair of stacks through push, take_all, pop and clear, checking after the steps that the
 * count of text-changing groups and the newest such group still agree with the contents.
 */
#include "tandril/text/token/buffer/undo_stack.h"

#include <gtest/gtest.h>

#include "tandril/text/token/buffer/undo_group.h"

namespace {

// One modification is enough to make a group text-changing, even with empty old text.
undo_group_ptr make_group(int id, bool changes_text) {
    undo_group_ptr g(new undo_group);
    g->id = id;
    if (changes_text) g->modifications.push_back(undo_modification{0, 1, undo_text()});
    return g;
}

TEST(undo_stack, counts_text_changing_groups_through_every_operation) {
    undo_stack s, other;
    EXPECT_EQ(s.top(), nullptr);
    EXPECT_EQ(s.newest_text_changing(), nullptr);
    s.push(make_group(1, true));
    s.push(make_group(2, false));
    EXPECT_EQ(s.text_changing_count(), 1);
    EXPECT_EQ(s.newest_text_changing()->id, 1);
    other.push(make_group(3, true));
    other.push(make_group(4, false));
    // The taken groups go on top in their own order, so group 3 becomes the newest that changes
    // text.
    s.take_all(other);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.text_changing_count(), 0);
    ASSERT_EQ(s.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.at(i)->id, i + 1);
    EXPECT_EQ(s.text_changing_count(), 2);
    EXPECT_EQ(s.newest_text_changing()->id, 3);
    EXPECT_EQ(s.pop()->id, 4);
    EXPECT_EQ(s.pop()->id, 3);
    EXPECT_EQ(s.text_changing_count(), 1);
    EXPECT_EQ(s.top()->id, 2);
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.text_changing_count(), 0);
}

}  // namespace
