// A plug-in's popup menu of strings: its delegate hands the chosen index
// to the plug-in once, or -1 when the menu goes without a choice; request
// 189 answers -1 at once when nothing can show (no item, a closed view, no
// native window). Every callback object is let go (47) after its call.

#include "plugin/host/view_popup_menu_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/host/plugin_popup_menu_delegate.h"
#include "plugin/plugin_runner_table.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using strings = std::vector<std::string>;

class view_popup_menu_request_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_runner(1).online = 1;
    }
    strings events() {
        strings result;
        for (auto const& e : ask.runners.events(1))
            if (e.id == 47 || e.id == 69) result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    bool wait_for_events(size_t count) {
        return run_until(&px_main_work_queue(), [&] { return events().size() >= count; });
    }
    SP<plugin_callback> callback(plugin_api::object_id object) { return SP<plugin_callback>(new plugin_callback(2, object)); }

    host_testing::runner_answers ask;
};

TEST_F(view_popup_menu_request_threads, the_delegate_answers_the_first_choice_once) {
    struct row {
        strings commands;
        std::string heard;
    };
    std::vector<row> const rows = {
        {{"2"}, "69 5 2"},
        {{"0", "1"}, "69 5 0"},
        {{}, "69 5 -1"},
        // Not an entry's command: the menu still went without a choice.
        {{"", "x", "-1", "3x", "99999999999"}, "69 5 -1"},
        {{"-4", "7"}, "69 5 7"},
    };
    for (row const& r : rows) {
        size_t const before = events().size();
        {
            SP<plugin_callback> held = callback(5);
            auto* delegate = new plugin_popup_menu_delegate(held);
            held = nullptr;
            for (std::string const& command : r.commands) delegate->run_menu_command(command, nullptr, nullptr, false, true);
            delete delegate;
        }
        ASSERT_TRUE(wait_for_events(before + 2));
        strings const got = events();
        EXPECT_EQ(strings(got.begin() + long(before), got.end()), (strings{r.heard, "47 5"})) << r.heard;
    }
}

TEST_F(view_popup_menu_request_threads, nothing_to_show_answers_minus_one_at_once) {
    host_testing::registered_view_rig rig(std::string("one\ntwo\n"));
    uint32_t closed = 0;
    {
        host_testing::registered_view_rig gone(std::string("x"));
        closed = gone.id;
    }
    struct row {
        uint32_t view;
        strings items;
        plugin_api::object_id select;
    };
    // The rig's control sits in no native window.
    std::vector<row> const rows = {
        {rig.id, {}, 11},
        {closed, {"a", "b"}, 12},
        {rig.id, {"a", "b"}, 13},
        {rig.id, {"a"}, 0},
    };
    for (row const& r : rows) EXPECT_EQ(ask.answer<189>(r.view, r.items, r.select, uint32_t(0), int32_t(1)), 0);
    ASSERT_TRUE(wait_for_events(6));
    EXPECT_EQ(events(), (strings{"69 11 -1", "47 11", "69 12 -1", "47 12", "69 13 -1", "47 13"}));
}

}  // namespace
