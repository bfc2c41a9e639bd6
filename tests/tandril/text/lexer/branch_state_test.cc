#include "tandril/text/lexer/branch_state.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

namespace {

// Records text lexed under rejected alternatives: a branch at `begin`
// failed by a match ending at `end`.
BranchState with_rejected(std::vector<BranchState::range> const& ranges) {
    BranchState state;
    for (BranchState::range r : ranges) {
        state.enter_branch(r.begin, 1, 1);
        state.clear_failure();
        state.incr_next = 0;
        state.fail(r.end - 1, 1, 1);
        state.reset();
    }
    return state;
}

std::vector<std::pair<int64_t, int64_t>> pairs(std::vector<BranchState::range> const& ranges) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (BranchState::range r : ranges) out.emplace_back(r.begin, r.end);
    return out;
}

TEST(branch_state, rejected_text_outlives_resets_and_moves_with_edits) {
    struct edit_case {
        char const* name;
        int64_t from, to, delta;
        int64_t earliest;
        std::vector<std::pair<int64_t, int64_t>> left;
    };
    // Rejected text at [10, 20), [15, 40) and [50, 60).
    edit_case const cases[] = {
        {"before all of it", 2, 4, 3, -1, {{13, 23}, {18, 43}, {53, 63}}},
        {"inside the first two", 18, 18, 1, 10, {{51, 61}}},
        {"at the end of the first", 20, 22, -2, 10, {{48, 58}}},
        {"between, erasing", 41, 45, -4, -1, {{10, 20}, {15, 40}, {46, 56}}},
        {"after all of it", 61, 61, 5, -1, {{10, 20}, {15, 40}, {50, 60}}},
        {"over the last", 45, 70, -25, 50, {{10, 20}, {15, 40}}},
    };
    for (edit_case const& c : cases) {
        SCOPED_TRACE(c.name);
        BranchState state = with_rejected({{15, 40}, {50, 60}, {10, 20}, {15, 40}});
        state.full_reset();
        ASSERT_EQ(pairs(state.rejected_ranges), (std::vector<std::pair<int64_t, int64_t>>{{10, 20}, {15, 40}, {50, 60}}));
        EXPECT_EQ(state.take_rejected_start(c.from, c.to, c.delta), c.earliest);
        EXPECT_EQ(pairs(state.rejected_ranges), c.left);
    }
}

TEST(branch_state, lexing_again_keeps_only_the_branch_awaiting_its_next_alternative) {
    BranchState state;
    state.enter_branch(5, 2, 1);
    state.enter_branch(12, 1, 1);
    state.close_branch(14, 1);
    state.enter_branch(20, 1, 1);
    state.enter_branch(30, 1, 1);
    state.fail(40, 1, 1);
    ASSERT_EQ(state.restart_point(), 30);
    // Lexing again from 10: what lies before the retried point stays, and
    // the retried point is entered with its next alternative.
    state.forget_lexed_from(10);
    EXPECT_EQ(state.incr_next, 1);
    ASSERT_EQ(state.open_branches.size(), 3u);
    EXPECT_EQ(state.closed_branches.size(), 1u);
    EXPECT_EQ(state.enter_branch(30, 1, 1), 1);
    // Without a branch to retry, everything from the position goes.
    state.incr_next = 0;
    state.forget_lexed_from(10);
    ASSERT_EQ(state.open_branches.size(), 1u);
    EXPECT_EQ(state.open_branches[0].pt, 5);
    EXPECT_TRUE(state.closed_branches.empty());
    // A new entry never takes a next alternative meant for a forgotten one.
    state.fail(45, 1, 2);
    state.forget_from(0);
    EXPECT_EQ(state.incr_next, 0);
    EXPECT_EQ(state.enter_branch(5, 2, 1), 0);
}

}  // namespace

namespace {

TEST(branch_state, rejected_text_of_an_unknown_start_is_settled_later) {
    BranchState state;
    // A fail with no open branch of its id: the start is not known yet.
    state.fail(30, 2, 5);
    EXPECT_TRUE(state.is_inferior(31));
    EXPECT_FALSE(state.is_inferior(32));
    EXPECT_EQ(state.debug_text(),
              "backtracking failed 1 incr next 5 restart at -1 origin -1 initializing -1"
              "\n  failure - id: 5 pt: 30"
              "\n  open inferior range - 32");
    // The branch that will take its next alternative starts it.
    state.clear_failure();
    state.incr_next = 0;
    state.enter_branch(10, 5, 1);
    state.incr_next = 5;
    EXPECT_TRUE(state.is_inferior(11));
    ASSERT_EQ(state.inferior_ranges.size(), 1u);
    EXPECT_EQ(state.inferior_ranges[0].begin, 10);
    EXPECT_TRUE(state.open_inferior_ranges.empty());
    // Closing a branch whose text holds rejected text keeps it with the
    // node, and entering the point again records it again.
    state.close_branch(40, 5);
    state.inferior_ranges.clear();
    EXPECT_EQ(state.debug_text(),
              "backtracking failed 0 incr next 5 restart at -1 origin -1 initializing -1"
              "\n  closed branch - id: 5 index: 0 pt: 10 end_pt: 40 inferior: 10, 32");
    state.incr_next = 0;
    EXPECT_EQ(state.enter_branch(10, 5, 1), 0);
    ASSERT_EQ(state.inferior_ranges.size(), 1u);
    EXPECT_EQ(state.inferior_ranges[0].end, 32);
}

TEST(branch_state, open_rejected_text_begins_at_the_branch_that_closes_over_it) {
    BranchState state;
    state.enter_branch(20, 1, 1);
    state.fail(50, 1, 2);  // no open branch with id 2
    state.close_branch(60, 1);
    ASSERT_EQ(state.inferior_ranges.size(), 1u);
    EXPECT_EQ(state.inferior_ranges[0].begin, 20);
    EXPECT_EQ(state.inferior_ranges[0].end, 51);
    EXPECT_TRUE(state.open_inferior_ranges.empty());
}

}  // namespace
