// The editor program with a plug-in whose on_modified never returns: the
// editor logs the wait at 5 s, stops that runner at 60 s and says so in a
// message box, then types and saves on without it, and its hot exit still
// keeps the unsaved text.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/app/display/plugin_program_test.h"
#include "tests/support/oracle.h"

namespace {

class plugin_watchdog : public test_support::plugin_program_test {
protected:
    // The ids of the windows the window manager lists.
    std::set<std::string> window_ids() const {
        std::string listed;
        rig.run({"wmctrl", "-l"}, &listed);
        std::set<std::string> ids;
        for (size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1)
            ids.insert(listed.substr(at, listed.find(' ', at) - at));
        return ids;
    }
    std::string session() const {
        std::string const packages = packages_folder();
        return packages.substr(0, packages.size() - std::string("Packages").size()) + "Local/Session.corvane_session";
    }
};

TEST_F(plugin_watchdog, a_plugin_that_loops_is_stopped_and_the_unsaved_text_stays_safe) {
    if (test_support::find_program("python3").empty()) GTEST_SKIP() << "python3 is not installed";
    install_packages({"e2e_loop.py"}, "[]\n");
    std::string const file = write("f.txt", "line\n");
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", file}, rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    ASSERT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_TRUE(editor->wait_for_output("plugins loaded", start_timeout_ms)) << editor->out();

    std::set<std::string> const windows_before = window_ids();
    ASSERT_TRUE(desktop.xdotool({"type", "x"}));
    ASSERT_TRUE(editor->wait_for_output("e2e_loop loops", start_timeout_ms)) << editor->out();
    ASSERT_TRUE(editor->wait_for_output("plugin_runner-3.14 has not answered event 7 for 5 s", 15000))
        << editor->out();
    // The stop comes 60 s into the wait, 55 s after the first line.
    ASSERT_TRUE(editor->wait_for_output("for 60 s; stopping it", 70000)) << editor->out();
    ASSERT_TRUE(editor->wait_for_output("has exited unexpectedly", start_timeout_ms)) << editor->out();
    // The user is told in a message box. On a loaded machine the window
    // manager may not give it the focus at once, so it is activated as a
    // user would click it.
    std::string const shown = title_of(file, true);
    std::string box;
    for (int waited = 0; box.empty() && waited < start_timeout_ms; waited += 50) {
        for (std::string const& id : window_ids())
            if (!windows_before.count(id)) box = id;
        if (box.empty()) usleep(50000);
    }
    ASSERT_FALSE(box.empty()) << "no message box";
    bool activated = false;
    for (int waited = 0; !activated && waited < start_timeout_ms; waited += 100) {
        activated = desktop.xdotool({"windowactivate", "--sync", box});
        if (!activated) usleep(100000);
    }
    ASSERT_TRUE(activated);
    ASSERT_NE(desktop.active_title(), shown) << "the message box has the focus";
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    ASSERT_EQ(desktop.wait_for_active_title(shown, start_timeout_ms), shown);

    // The editor takes typing and saves again, and keeps what is unsaved
    // through a hot exit.
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "20", "yz"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "xyzline\n"), "xyzline\n");
    ASSERT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_TRUE(desktop.xdotool({"type", "w"}));
    ASSERT_EQ(desktop.wait_for_active_title(shown, start_timeout_ms), shown);
    test_support::child_result const handed =
        test_support::run_child({program(), "--command", "exit"}, rig.environment());
    EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
    std::string const summary =
        test_support::run_command(
            {"python3", test_support::source_dir() + "/tests/app/session/session_sheets.py", session()})
            .out;
    EXPECT_EQ(summary, "f.txt|xyzwline\n|undo\n") << summary;
    EXPECT_EQ(read(file), "xyzline\n") << "the file holds what was saved";
}

}  // namespace
