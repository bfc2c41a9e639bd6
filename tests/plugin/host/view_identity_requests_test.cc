// What holds a view, asked over the wire: the sheet and window of a view in
// a tab, the views of the other tabs over the same buffer (clones, not the
// view itself, not other files), and nothing for a view outside every
// window.

#include <gtest/gtest.h>

#include "plugin/host/buffer_sheet_requests.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using ids = std::vector<uint32_t>;

class view_identity_requests_threads : public host_testing::plugin_window_fixture {
protected:
    void SetUp() override {
        plugin_window_fixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
    }
    host_testing::runner_answers ask;
};

TEST_F(view_identity_requests_threads, a_tab_names_its_sheet_window_and_clones) {
    uint32_t const first = new_sheet();
    uint32_t const other = new_sheet();
    ASSERT_NE(first, 0u);
    ASSERT_NE(other, 0u);
    window->focus_sheet(find_sheet_by_id(first).get());
    sheet* copy = window->clone_sheet(-1, -1, -1, false, false, false);
    ASSERT_NE(copy, nullptr);
    uint32_t const copy_sheet = plugin_sheet_ids().register_object(copy);
    uint32_t const first_view = api_sheet_view(first);
    uint32_t const other_view = api_sheet_view(other);
    uint32_t const copy_view = api_sheet_view(copy_sheet);
    ASSERT_NE(copy_view, first_view);

    EXPECT_EQ(ask.answer<63>(first_view), first);
    EXPECT_EQ(ask.answer<63>(copy_view), copy_sheet);
    EXPECT_EQ(ask.answer<63>(other_view), other);
    for (uint32_t view : {first_view, other_view, copy_view}) EXPECT_EQ(ask.answer<134>(view), id);
    EXPECT_EQ(ask.answer<135>(first_view), ids{copy_view});
    EXPECT_EQ(ask.answer<135>(copy_view), ids{first_view});
    EXPECT_EQ(ask.answer<135>(other_view), ids{});
}

TEST_F(view_identity_requests_threads, a_view_outside_every_window_has_no_sheet_window_or_clones) {
    host_testing::registered_view_rig loose(std::string("loose text"));
    new_sheet();
    EXPECT_EQ(ask.answer<63>(loose.id), 0u);
    EXPECT_EQ(ask.answer<134>(loose.id), 0u);
    EXPECT_EQ(ask.answer<135>(loose.id), ids{});
}

}  // namespace
