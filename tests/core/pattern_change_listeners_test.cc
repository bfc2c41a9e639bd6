/*
 * Drives two listeners by hand through begin, resource and end calls and checks when their
 * callbacks run. The coalescing one only remembers that some path matched and runs once when a
 * batch ends, while the immediate one hands over each matching path during the resource call
 * itself.
 */
#include "core/pattern_change_listeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(coalesced_change_listener, runs_once_per_batch_with_a_match) {
    int runs = 0;
    coalesced_change_listener listener(std::vector<std::string>{"Packages/*.corvane-keymap", "*/Main.menu"},
                                       [&runs] { ++runs; });
    listener.begin_changes();
    listener.on_resource_added("Packages/Default/Default.corvane-keymap");
    listener.on_resource_modified("Packages/User/Main.menu");
    listener.on_resource_removed("Packages/User/Other.corvane-keymap");
    EXPECT_EQ(runs, 0);
    listener.end_changes();
    EXPECT_EQ(runs, 1);

    // No match: nothing at the end.
    listener.begin_changes();
    listener.on_resource_modified("Packages/User/Preferences.corvane-settings");
    listener.end_changes();
    EXPECT_EQ(runs, 1);

    // A match outside a batch waits for the next end of one.
    listener.on_resource_removed("Packages/Default/Default.corvane-keymap");
    // Only the keymap pattern can match this path, with its star spanning the slash in
    // Default/Default.
    EXPECT_EQ(runs, 1);
    listener.begin_changes();
    listener.end_changes();
    EXPECT_EQ(runs, 2);
    // The run before used up the pending match, so an end without a begin finds nothing to report.
    listener.end_changes();
    EXPECT_EQ(runs, 2);
}

TEST(immediate_change_listener, runs_at_once_for_each_matching_path) {
    std::vector<std::string> heard;
    immediate_change_listener listener("*.py", [&heard](substring path) { heard.push_back(path.str()); });
    listener.begin_changes();
    listener.on_resource_added("Packages/A/a.py");
    EXPECT_EQ(heard, (std::vector<std::string>{"Packages/A/a.py"}));
    listener.on_resource_modified("Packages/A/a.txt");
    listener.on_resource_removed("Packages/A/b.py");
    listener.on_resource_modified("Packages/A/c.py");
    listener.end_changes();
    EXPECT_EQ(heard, (std::vector<std::string>{"Packages/A/a.py", "Packages/A/b.py", "Packages/A/c.py"}));
}

}  // namespace
