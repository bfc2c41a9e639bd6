// The events of one view reach both runners, the 3.3 runner first, each
// answer awaited before the next runner is asked; the answers combine as
// the senders say.

#include "plugin/host/view_events.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "tests/plugin/host/fake_runners.h"

namespace {

using host_testing::fake_runners;

// All runners are marked as online, so a test that wants one left out has to switch it off itself.
class view_events_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runners.created) << runners.error;
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).online = 1;
    }

    fake_runners runners;
};

TEST_F(view_events_threads, each_event_goes_to_the_3_3_runner_first) {
    for (uint32_t event : {7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 18u}) plugin_on_view_event(event, 4);
    plugin_on_post_text_command(4, "move", value());
    plugin_on_query_completions(4, 1, "pre", {3, 9});
    plugin_on_hover(4, 12, 1);
    std::vector<std::string> expected;
    // The last three ids belong to the calls above that have their own senders: 35 for the text
    // command, 38 for the completions, 39 for the hover.
    for (uint32_t event : {7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 18u, 35u, 38u, 39u}) {
        // Entries read "runner:event", so the list starts "0:7", "1:7", "0:8". Comparing it whole
        // also shows that no event overtakes another.
        expected.push_back("0:" + std::to_string(event));
        expected.push_back("1:" + std::to_string(event));
    }
    EXPECT_EQ(runners.arrival_order(), expected);
}

TEST_F(view_events_threads, an_offline_runner_is_not_asked) {
    plugin_runner(0).online = 0;
    plugin_on_view_event(7, 4);
    EXPECT_EQ(runners.arrival_order(), std::vector<std::string>{"1:7"});
}

// Rewrites and context answers per runner; the first that counts wins and
// the later runner is not asked.
TEST_F(view_events_threads, the_first_rewrite_and_the_first_true_context_win) {
    // The answering function captures these by reference, so each row below changes the answers
    // without installing it again.
    std::string rewrites[2];
    bool contexts[2] = {false, false};
    runners.answer = [&](uint64_t index, uint32_t id, binary_output_stream& out) {
        if (id == 33) {
            // The argument is the runner's own index. "b 1" therefore proves that name and
            // arguments came from the same runner.
            out << std::make_pair(rewrites[index], value::make_int(int64_t(index)));
            return true;
        }
        if (id == 37) {
            out << contexts[index];
            return true;
        }
        // Other requests get no answer written here.
        return false;
    };
    struct row {
        std::string first, second;
        std::string expected;
        std::vector<std::string> asked;
    };
    row const rows[] = {
        {"", "", "", {"0:33", "1:33"}},
        {"", "b", "b 1", {"0:33", "1:33"}},
        {"a", "b", "a 0", {"0:33"}},
    };
    for (row const& r : rows) {
        // Forgets the arrivals of the row before; otherwise they would be counted into this row's
        // order.
        runners.forget();
        rewrites[0] = r.first;
        rewrites[1] = r.second;
        rewritten_command const answer = plugin_on_text_command(4, "insert", value());
        std::string shown = answer.name;
        // An empty name means that no runner rewrote the command, so the arguments are read only
        // when there is a name.
        if (!answer.name.empty()) shown += " " + std::to_string(answer.args.as_int());
        EXPECT_EQ(shown, r.expected);
        EXPECT_EQ(runners.arrival_order(), r.asked);
    }
    struct context_row {
        bool first, second, expected;
        std::vector<std::string> asked;
    };
    // A false from the first runner settles nothing and the second is asked; a true ends the round
    // at once.
    context_row const context_rows[] = {
        {false, false, false, {"0:37", "1:37"}},
        {false, true, true, {"0:37", "1:37"}},
        {true, false, true, {"0:37"}},
    };
    for (context_row const& r : context_rows) {
        runners.forget();
        contexts[0] = r.first;
        contexts[1] = r.second;
        EXPECT_EQ(plugin_on_query_context(4, "key", 0, value(), false), r.expected);
        EXPECT_EQ(runners.arrival_order(), r.asked);
    }
}

}  // namespace
