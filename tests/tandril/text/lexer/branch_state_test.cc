#include "tandril/text/lexer/branch_state.h"

#include <gtest/gtest.h>

#include "tandril/text/lexer/lexer_state.h"

namespace {

TEST(branch_state, each_failure_moves_on_to_the_next_alternative) {
    BranchState state;
    int32_t const id = 7;
    // Three alternatives; a fail for each sends lexing back to the point.
    for (int expected = 0; expected < 3; ++expected) {
        EXPECT_EQ(state.enter_branch(40, id, 2), expected);
        state.clear_failure();
        state.fail(95, 3, id);
        ASSERT_TRUE(state.has_failure());
        EXPECT_EQ(state.restart_point(), 40);
        EXPECT_EQ(state.latest_failed_branch_point(200), 40);
        EXPECT_EQ(state.latest_failed_branch_point(39), -1);
    }
    // The fourth arrival finds every alternative used up.
    EXPECT_EQ(state.enter_branch(40, id, 2), -1);
    state.clear_failure();
    EXPECT_FALSE(state.has_failure());
    EXPECT_EQ(state.restart_point(), -1);
    EXPECT_TRUE(state.open_branches.empty());
}

TEST(branch_state, rejected_text_is_reported_once) {
    BranchState state;
    state.enter_branch(10, 3, 1);
    state.fail(30, 2, 3);
    EXPECT_TRUE(state.is_pending(25));
    EXPECT_FALSE(state.is_pending(5));
    EXPECT_EQ(state.take_inferior_start(0, 31), -1);  // ends at 32
    state.enter_branch(10, 3, 1);
    state.fail(30, 2, 3);
    state.incr_next = 0;
    state.fail(30, 2, 3);
    EXPECT_EQ(state.take_inferior_start(32, 40), 10);
    EXPECT_EQ(state.take_inferior_start(32, 40), -1);
    EXPECT_FALSE(state.has_failure());
}

TEST(branch_state, closed_branches_reopen_when_rewound_into) {
    BranchState state;
    state.enter_branch(10, 1, 1);
    state.close_branch(50, 2);  // not the newest open branch's id
    EXPECT_EQ(state.open_branches.size(), 1u);
    state.close_branch(50, 1);
    EXPECT_TRUE(state.open_branches.empty());
    EXPECT_FALSE(state.is_pending(20));
    state.rewind(50);
    EXPECT_TRUE(state.open_branches.empty());
    state.rewind(49);
    ASSERT_EQ(state.open_branches.size(), 1u);
    EXPECT_EQ(state.open_branches[0].pt, 10);
    EXPECT_TRUE(state.is_pending(20));
}

TEST(branch_state, contexts_inside_the_failed_branch) {
    LexerState bottom, pushed, above;
    pushed.parent = &bottom;
    pushed.branch_id = 4;
    above.parent = &pushed;
    BranchState state;
    EXPECT_FALSE(state.context_inside_failed_branch(&above));
    state.fail(5, 1, 4);
    EXPECT_TRUE(state.context_inside_failed_branch(&above));
    EXPECT_TRUE(state.context_inside_failed_branch(&pushed));
    EXPECT_FALSE(state.context_inside_failed_branch(&bottom));
    EXPECT_FALSE(state.context_inside_failed_branch(nullptr));
}

TEST(branch_state, edit_positions) {
    BranchState state;
    state.set_origin(50);
    state.set_origin(-1);
    state.set_origin(70);
    EXPECT_EQ(state.origin, 50);
    state.set_initializing(60);  // beyond the origin
    EXPECT_EQ(state.initializing, -1);
    state.set_initializing(30);
    state.set_initializing(40);
    EXPECT_EQ(state.initializing, 30);
    state.start_initializing();
    EXPECT_EQ(state.origin, 30);
    EXPECT_EQ(state.initializing, -1);

    state.add_continuation(90);
    state.add_continuation(80);
    EXPECT_EQ(state.continuation(), 80);
    state.advance_continuation();
    EXPECT_EQ(state.continuation(), 90);
    state.advance_continuation();
    EXPECT_FALSE(state.has_continuation());
    EXPECT_EQ(state.continuation(), -1);

    state.add_provisional_run(100, 5, true, true);
    state.add_provisional_run(105, 5, true, false);
    state.add_provisional_run(110, 5, false, false);
    EXPECT_TRUE(state.is_pending(109));
    EXPECT_FALSE(state.is_pending(110));
    state.add_provisional_run(200, 1, false, true);
    EXPECT_FALSE(state.is_pending(100));

    state.set_restart_at(300);
    state.add_pending_line(250);
    EXPECT_TRUE(state.is_pending(260));
    EXPECT_FALSE(state.is_pending(240));
    state.after_restart(300);
    EXPECT_EQ(state.restart_at, -1);
    state.full_reset();
    EXPECT_EQ(state.origin, -1);
    EXPECT_TRUE(state.pending_lines.empty());
}

}  // namespace

namespace {

TEST(branch_state, debug_text_lists_everything) {
    BranchState state;
    EXPECT_EQ(state.debug_text(), "backtracking failed 0 incr next 0 restart at -1 origin -1 initializing -1");
    state.enter_branch(10, 1, 1);
    state.enter_branch(60, 2, 2);
    state.close_branch(80, 2);
    state.fail(30, 4, 1);
    state.set_restart_at(5);
    EXPECT_EQ(state.debug_text(),
              "backtracking failed 1 incr next 1 restart at 5 origin -1 initializing -1"
              "\n  failure - id: 1 pt: 30"
              "\n  open branch - id: 1 pt: 10 index: 0"
              "\n  closed branch - id: 2 index: 0 pt: 60 end_pt: 80 inferior: -1, -1"
              "\n  inferior range - 10, 34");
}

}  // namespace
