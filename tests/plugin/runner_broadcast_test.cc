/*
 * Checks that a broadcast event gathers commands only from runners that are both running and
 * online. The pair is made for index 1, so slot 0 has a bundle but no runner, while a forked child
 * in slot 1 answers the event. The test then clears the online flag to see the same slot come back
 * empty.
 */
#include "plugin/runner_broadcast.h"

#include <gtest/gtest.h>

#include "plugin/editor_transport_side.h"
#include "plugin/transport/decode_message.h"
#include "tests/plugin/transport/process_pair.h"

namespace {

using transport_testing::process_pair;
using transport_testing::serve_events;
using transport_testing::shm_names_of_this_process;

constexpr uint32_t shutdown_event = 1;
constexpr uint32_t window_commands_event = 45;

void no_requests(uint64_t, string_buffer const&) {}

TEST(runner_broadcast, a_runner_that_is_not_running_leaves_its_slot_empty) {
    transport_testing::remove_names_left_by_an_earlier_process();
    {
        process_pair pair(1);
        ASSERT_TRUE(pair.created) << pair.error;
        plugin_runner_entry& absent = plugin_runner(0);
        absent.running = 0;
        absent.online = 0;
        plugin_runner_entry& runner = plugin_runner(1);
        runner.bundle = pair.bundle;
        runner.suffix = pair.suffix;
        runner.running = 1;
        runner.online = 1;
        editor_transport_side side(no_requests, nullptr);
        set_transport_side(&side);
        pair.start_runner([](shm_bundle* bundle) {
            serve_events(bundle, [](uint32_t id, binary_input_stream& in) {
                if (id != window_commands_event) return;
                decode_message<runner_commands, uint32_t>(1, id, [](uint32_t window) {
                    // The decoded window number goes back in the first command, so the 3 in the
                    // result shows that the argument made the trip.
                    return runner_commands{{window, "first"}, {7, "second"}};
                }, in);
            });
            return 0;
        });
        auto const commands = broadcast_command_event(window_commands_event, 3);
        EXPECT_TRUE(commands.first.empty());
        EXPECT_EQ(commands.second, (runner_commands{{3, "first"}, {7, "second"}}));
        // Running but not online: the connection test refuses, the slot stays empty.
        runner.online = 0;
        EXPECT_TRUE(broadcast_command_event(window_commands_event, 3).second.empty());
        // The child leaves its loop only on event 1 or a failed read; without this call finish()
        // would wait 60 s, kill it and return 128 + 9 = 137.
        send_helper<void>(shutdown_event, 1).send_message();
        EXPECT_EQ(pair.finish(), 0);
        set_transport_side(nullptr);
        runner.running = 0;
        runner.bundle = nullptr;
    }
    EXPECT_TRUE(shm_names_of_this_process().empty());
}

}  // namespace
