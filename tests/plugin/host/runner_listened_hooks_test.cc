// A runner's report of its plug-ins' hooks, taken through the request
// dispatch as it travels: an event nobody of a runner hears is not sent to
// it, a heard one is, and while the hooks are unknown (before the first
// report, with a report of None, from a load until the report that counts
// it, after a restart) every event is sent.

#include "plugin/host/runner_listened_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugin/host/runner_events.h"
#include "plugin/host/view_events.h"
#include "plugin/python_version.h"
#include "tests/plugin/host/fake_runners.h"
#include "tests/plugin/host/wire_request.h"

namespace {

using host_testing::fake_runners;
using host_testing::serve_request;
using names = std::optional<std::vector<std::string>>;

constexpr uint32_t listened_hooks_request = 282;
constexpr uint32_t on_modified_event = 7;

class runner_listened_hooks_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runners.created) << runners.error;
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).online = 1;
    }

    void report(uint64_t runner, uint32_t sequence, uint32_t reloads_done, names const& hooks) {
        serve_request(runner, listened_hooks_request, 0, sequence, reloads_done, hooks);
    }

    // Whether event 7 reached each runner, the noted events forgotten after.
    std::vector<std::string> who_gets_on_modified() {
        runners.forget();
        plugin_on_view_event(on_modified_event, 4);
        std::vector<std::string> got = runners.arrival_order();
        runners.forget();
        return got;
    }

    // The void load is not waited for: until runner 1 notes it, or 10 s.
    bool load_arrived(std::string const& text) {
        int64_t const deadline = time_now_milliseconds() + 10000;
        while (time_now_milliseconds() < deadline) {
            std::vector<std::string> const got = runners.texts(1);
            if (std::find(got.begin(), got.end(), text) != got.end()) return true;
            usleep(1000);
        }
        return false;
    }

    fake_runners runners;
};

TEST_F(runner_listened_hooks_threads, an_unheard_event_is_left_out_and_a_heard_one_sent) {
    report(0, 1, 0, names{{"on_modified"}});
    report(1, 1, 0, names{{"on_selection_modified_async", "on_post_text_command"}});
    for (uint32_t event : {7u, 8u, 9u, 18u}) plugin_on_view_event(event, 4);
    plugin_on_text_command(4, "insert", value());
    plugin_on_post_text_command(4, "insert", value());
    plugin_on_query_context(4, "key", 0, value(), false);
    plugin_on_query_completions(4, 1, "pre", {3});
    plugin_on_hover(4, 12, 1);
    // 9 attaches a view's listeners and 18 detaches them, and 38 is
    // answered later by request: always sent.
    EXPECT_EQ(runners.arrival_order(), (std::vector<std::string>{"0:7", "1:8", "0:9", "1:9", "0:18", "1:18", "1:35", "0:38",
                                                    "1:38"}));
}

TEST_F(runner_listened_hooks_threads, every_event_is_sent_while_the_hooks_are_unknown) {
    std::vector<std::string> const both{"0:7", "1:7"};
    EXPECT_EQ(who_gets_on_modified(), both) << "before any report";
    report(0, 1, 0, names{std::vector<std::string>{}});
    report(1, 1, 0, std::nullopt);
    EXPECT_EQ(who_gets_on_modified(), std::vector<std::string>{"1:7"}) << "runner 1 may answer any name";
    report(1, 2, 0, names{std::vector<std::string>{}});
    EXPECT_EQ(who_gets_on_modified(), std::vector<std::string>{}) << "nobody hears it";
    forget_runner_listened_hooks(0);
    EXPECT_EQ(who_gets_on_modified(), std::vector<std::string>{"0:7"}) << "runner 0 restarted";
}

// A load's report may arrive long after the load went out, and a report
// from another thread may be overtaken by a newer one.
TEST_F(runner_listened_hooks_threads, a_load_counts_as_heard_until_its_report_comes_and_a_stale_report_is_dropped) {
    report(1, 1, 0, names{std::vector<std::string>{}});
    EXPECT_EQ(who_gets_on_modified(), std::vector<std::string>{"0:7"});
    plugin_reload_plugin(python_3_14, "listening_plugin");
    ASSERT_TRUE(load_arrived("40 listening_plugin"));
    runners.forget();
    EXPECT_EQ(who_gets_on_modified(), (std::vector<std::string>{"0:7", "1:7"})) << "the load is under way";
    // The runner's gather during the load, before the load is over.
    report(1, 2, 0, names{std::vector<std::string>{}});
    EXPECT_EQ(who_gets_on_modified(), (std::vector<std::string>{"0:7", "1:7"}));
    report(1, 4, 1, names{{"on_modified"}});
    report(1, 3, 1, names{std::vector<std::string>{}});
    EXPECT_EQ(who_gets_on_modified(), (std::vector<std::string>{"0:7", "1:7"})) << "report 3 came after 4";
    report(1, 5, 1, names{std::vector<std::string>{}});
    EXPECT_EQ(who_gets_on_modified(), std::vector<std::string>{"0:7"});
}

}  // namespace
