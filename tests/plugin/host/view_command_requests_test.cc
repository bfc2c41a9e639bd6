/*
 * Runs commands on a registered view through the plug-in calls and reads back the text, the log
 * and the undo history. A command that can't run is skipped with the same answer as one that did,
 * so the tests look at the text to tell them apart. Command logging is a switch for the whole
 * process and has to be set before it is relied on and turned off afterwards.
 */
#include "plugin/host/view_command_requests.h"

#include <gtest/gtest.h>

#include "plugin/api_log.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/support/log_lines.h"

namespace {

using host_testing::registered_view_rig;

TEST(view_command_requests, a_command_runs_on_the_view_with_its_arguments) {
    registered_view_rig rig("abc");
    EXPECT_EQ(api_view_run_command(rig.id, "insert", test_support::json("{\"characters\": \"x\"}")), 0);
    EXPECT_EQ(rig.text(), "xabc");
    // Missing commands and views are skipped.
    EXPECT_EQ(api_view_run_command(rig.id, "no_such_command", value()), 0);
    // The id 0 names no view, so the "y" must not turn up anywhere.
    EXPECT_EQ(api_view_run_command(0, "insert", test_support::json("{\"characters\": \"y\"}")), 0);
    EXPECT_EQ(rig.text(), "xabc");
}

TEST(view_command_requests, while_command_logging_is_on_every_command_is_logged_found_or_not) {
    registered_view_rig rig("abc");
    test_support::log_lines log;
    // The switch is the process's: another test may have left it on.
    api_log_commands(false);
    api_view_run_command(rig.id, "no_such_command", value());
    // The command above ran with logging off, so a line here could only come from the switch being
    // ignored.
    EXPECT_TRUE(log.containing("command: ").empty()) << "logging off";
    api_log_commands(true);
    api_view_run_command(rig.id, "no_such_command", value());
    api_view_run_command(rig.id, "insert", test_support::json("{\"characters\": \"x\"}"));
    api_log_commands(false);
    EXPECT_TRUE(log.has("command: no_such_command"));
    EXPECT_TRUE(log.has("command: insert {\"characters\": \"x\"}"));
}

TEST(view_command_requests, the_undo_history_reads_back_as_name_arguments_and_count) {
    registered_view_rig rig("");
    rig.run("insert", "{\"characters\": \"a\"}");
    rig.run("move", "{\"by\": \"characters\", \"forward\": false}");
    // Index 0 is the latest entry, here the "move". With the flag set below, the same index skips
    // it and lands on the "insert".
    auto const [name, args, count] = api_view_command_history(rig.id, 0, false);
    EXPECT_EQ(name, "move");
    ASSERT_TRUE(args.kind() == vkOBJECT);
    EXPECT_EQ(args.as_object().at("by").as_string(), "characters");
    EXPECT_EQ(count, 1);
    // Only the text change counts with the flag.
    EXPECT_EQ(std::get<0>(api_view_command_history(rig.id, 0, true)), "insert");
    // An index outside the history answers an empty name, null arguments and a count of 0.
    auto const [none_name, none_args, none_count] = api_view_command_history(rig.id, -5, false);
    EXPECT_EQ(none_name, "");
    EXPECT_TRUE(none_args.is_null());
    EXPECT_EQ(none_count, 0);
    EXPECT_EQ(std::get<2>(api_view_command_history(0, 0, false)), 0);
}

}  // namespace
