// The interface commands: each toggle's caption before and after it runs,
// the panel commands' captions and offers, the console's Python versions
// and the tab strips.

#include <gtest/gtest.h>

#include "plugin/plugin_runner_table.h"
#include "tests/app/window/commands/command_fixture.h"

namespace {

using strings = std::vector<std::string>;

class interface_commands_threads : public window_test::command_fixture {};

// A caption tells what the next run would do, so "Hide" in `before` means that the thing is
// showing at the start.
struct toggle_case {
    char const* command;
    char const* before;
    char const* after;
};

TEST_F(interface_commands_threads, each_toggle_names_what_it_would_do_and_does_it) {
    // Each command runs twice, which tests the way back and also returns the window to its first
    // state for the next row. Open files are the one thing hidden at the start, so their captions
    // go from "Show" to "Hide".
    for (toggle_case const& t : {toggle_case{"toggle_side_bar", "Hide Side Bar", "Show Side Bar"},
                                 toggle_case{"toggle_status_bar", "Hide Status Bar", "Show Status Bar"},
                                 toggle_case{"toggle_minimap", "Hide Minimap", "Show Minimap"},
                                 toggle_case{"toggle_show_open_files", "Show Open Files", "Hide Open Files"},
                                 toggle_case{"toggle_tabs", "Hide Tabs", "Show Tabs"},
                                 toggle_case{"toggle_distraction_free", "Enter Distraction Free Mode",
                                             "Exit Distraction Free Mode"}}) {
        EXPECT_EQ(caption(t.command), t.before);
        ASSERT_TRUE(run(t.command)) << t.command;
        EXPECT_EQ(caption(t.command), t.after);
        ASSERT_TRUE(run(t.command)) << t.command;
        EXPECT_EQ(caption(t.command), t.before) << "back again";
    }
    EXPECT_EQ(caption("toggle_menu"), "Hide Menu");
    // The menu's caption follows the host's state whenever it is asked for; no command runs in
    // between.
    host.menu = false;
    EXPECT_EQ(caption("toggle_menu"), "Show Menu");
    // Two runs each of the side bar and distraction free toggles give these four entries. The
    // status bar, minimap, open files and tabs toggles leave nothing in this list.
    EXPECT_EQ(host.calls, (strings{"toggle_side_bar animated", "toggle_side_bar animated", "distraction_free on",
                                   "distraction_free off"}));
}

TEST_F(interface_commands_threads, the_side_bar_toggle_needs_something_to_show) {
    // The state is read anew at each question: changing the host's flag is enough, with no refresh
    // of the command.
    host.content = false;
    EXPECT_FALSE(enabled("toggle_side_bar"));
    host.content = true;
    EXPECT_TRUE(enabled("toggle_side_bar"));
}

TEST_F(interface_commands_threads, panel_commands_name_the_panel_and_are_offered_only_for_one_the_window_has) {
    EXPECT_EQ(caption("show_panel", R"({"panel": "console", "toggle": true})"), "Show Console");
    // The given name wins over the panel's identifier, and its first letter is raised: "build
    // results" becomes "Build results". Without a name the identifier is treated the same way, and
    // a leading digit, as in 9lives, stays as it is. A caption does not need the panel to exist;
    // being enabled does.
    EXPECT_EQ(caption("show_panel", R"({"panel": "output.exec", "panel_name": "build results"})"),
              "Show Build results");
    EXPECT_EQ(caption("show_panel", R"({"panel": "9lives"})"), "Show 9lives");
    EXPECT_TRUE(enabled("show_panel", R"({"panel": "console"})")) << "every window has its console";
    EXPECT_FALSE(enabled("show_panel", R"({"panel": "9lives"})"));
    ASSERT_TRUE(run("show_panel", R"({"panel": "console"})"));
    // With the toggle argument the caption depends on whether the panel is showing, so this line
    // needs the run before it.
    EXPECT_EQ(caption("show_panel", R"({"panel": "console", "toggle": true})"), "Hide Console");
    EXPECT_EQ(caption("show_panel", R"({"panel": "console"})"), "Show Console") << "without toggle it only shows";
    EXPECT_TRUE(run("hide_panel", R"({"cancel": true})"));
    EXPECT_EQ(caption("show_panel", R"({"panel": "console", "toggle": true})"), "Show Console");
    EXPECT_FALSE(enabled("cancel_find"));
}

TEST_F(interface_commands_threads, the_console_s_versions_are_offered_with_two_runners_running) {
    // `offered` says whether the version is one the command knows. Whether it is visible also
    // depends on the number of running runners.
    struct version_case {
        char const* version;
        char const* caption;
        bool offered;
    };
    // The runner table says which runner processes run.
    for (int runners : {1, 2}) {
        // Sets every entry, not just the running ones, so the second round and anything left from
        // earlier cannot blur the count: with runners at 1, entry 0 gets 1 and the others 0.
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).running = i < uint64_t(runners) ? 1 : 0;
        // 3.8, 3.13 and 3.14 all lead to the 3.14 runner and share its caption, while 3.3 has its
        // own. An unknown version still gets a caption but is not offered, even with two runners.
        for (version_case const& v : {version_case{"3.3", "Python 3.3", true}, version_case{"3.8", "Python 3.14", true},
                                      version_case{"3.13", "Python 3.14", true},
                                      version_case{"3.14", "Python 3.14", true},
                                      version_case{"3.9", "Invalid Python", false},
                                      version_case{"", "Invalid Python", false}}) {
            std::string const args = std::string(R"({"version": ")") + v.version + R"("})";
            EXPECT_EQ(caption("console_python_version", args.c_str()), v.caption) << v.version;
            EXPECT_EQ(visible("console_python_version", args.c_str()), v.offered && runners == 2)
                << v.version << " with " << runners;
            // These checks must come before the console is first asked for below; from then on one
            // version is checked.
            EXPECT_FALSE(checked("console_python_version", args.c_str())) << "no console";
        }
    }
    // The console's version is the checked one, and choosing one switches it.
    ASSERT_NE(window->find_panel("console"), nullptr);
    // The console just obtained starts on 3.14.
    EXPECT_TRUE(checked("console_python_version", R"({"version": "3.14"})"));
    EXPECT_FALSE(checked("console_python_version", R"({"version": "3.3"})"));
    EXPECT_TRUE(run("console_python_version", R"({"version": "3.3"})"));
    EXPECT_TRUE(checked("console_python_version", R"({"version": "3.3"})"));
    EXPECT_TRUE(run("console_python_version", R"({"version": "3.9"})"));
    EXPECT_TRUE(checked("console_python_version", R"({"version": "3.3"})")) << "an invalid version changes nothing";
    // The runner table outlives the test, so its entries are set back to not running for the tests
    // that follow in the same process.
    for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).running = 0;
}

}  // namespace
