// The promise of the session, with the real program on a private display:
// unsaved text typed into a file and into a new sheet survives a quit (with
// its undo history) and a SIGKILL, a quit with hot exit off asks about it,
// and no kill at any moment leaves a session
// the next start cannot read.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/read_file.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_actions.h"
#include "tests/support/display_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";
int const start_timeout_ms = 30000;

class corvane_text_sessions : public testing::Test {
protected:
    void SetUp() override {
        if (!rig.error().empty()) GTEST_SKIP() << rig.error();
        for (char const* tool : {"xdotool", "wmctrl", "python3"})
            if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    }
    void TearDown() override {
        if (editor) editor->finish(5000);
        if (HasFailure() && editor) std::cerr << editor->err();
    }

    std::string home() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5);
        return "";
    }
    std::string state_file(std::string const& name) const { return home() + "/.config/corvane-text/Local/" + name; }
    static std::string read_text(std::string const& path) {
        std::string bytes;
        read_file(path.c_str(), &bytes, 1 << 24, nullptr);
        return bytes;
    }
    static bool exists(std::string const& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    std::string write(std::string const& name, std::string const& text) {
        std::string const path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void set_preferences(std::string const& json) {
        test_support::run_command({"mkdir", "-p", home() + "/.config/corvane-text/Packages/User"});
        std::ofstream(home() + "/.config/corvane-text/Packages/User/Preferences.corvane-settings") << json;
    }
    // What Python's json reads of a session (tests/app/session/session_sheets.py).
    static std::string summary(std::string const& session, bool whole = false) {
        std::vector<std::string> argv{"python3", test_support::source_dir() + "/tests/app/session/session_sheets.py",
                                      session};
        if (whole) argv.push_back("whole");
        return test_support::run_command(argv).out;
    }

    // Starts the editor, with `file` when given, and waits for its window.
    void start(std::vector<std::string> files = {}) {
        std::vector<std::string> argv{program, "--detached", "--debug"};
        argv.insert(argv.end(), files.begin(), files.end());
        editor = std::make_unique<test_support::child_process>(argv, rig.environment());
        ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
        // The restored sheets load and the window takes the focus.
        for (int waited = 0; desktop.active_title().find("Corvane Text") == std::string::npos && waited < start_timeout_ms;
             waited += 50)
            usleep(50000);
        usleep(500000);
    }
    void type(std::string const& text) { ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", text})); }
    void key(std::string const& chord) { ASSERT_TRUE(desktop.xdotool({"key", chord})); }

    // The exit command handed over by a second start.
    void quit_by_command() {
        test_support::child_result const handed =
            test_support::run_child({program, "--command", "exit"}, rig.environment());
        EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    }
    void kill_editor() {
        ASSERT_EQ(kill(editor->process_id(), SIGKILL), 0);
        editor->finish(5000);
        editor.reset();
    }
    void quit_and_wait_for_end() {
        quit_by_command();
        EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->out() << editor->err();
        editor.reset();
    }

    // A session holding a new sheet with unsaved text, restored; then the
    // file handed over and typed into.
    void edit_both(std::string const& file) {
        test_support::run_command({"mkdir", "-p", home() + "/.config/corvane-text/Local"});
        std::ofstream(state_file("Session.corvane_session"))
            << R"({"windows": [{"buffers": [{"contents": "xyz"}], "groups": [{"sheets": [{"buffer": 0, "type": "text"}]}]}]})";
        start();
        test_support::child_result const handed = test_support::run_child({program, file}, rig.environment());
        EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
        usleep(500000);
        type("abc");
        usleep(300000);
    }

    test_support::display_rig rig;
    test_support::desktop_actions desktop{rig};
    test_support::temporary_folder folder;
    std::unique_ptr<test_support::child_process> editor;
};

TEST_F(corvane_text_sessions, a_quit_keeps_unsaved_text_and_undo_history_for_the_next_start) {
    std::string const file = write("f.txt", "line\n");
    edit_both(file);
    quit_and_wait_for_end();
    std::string const session = state_file("Session.corvane_session");
    EXPECT_FALSE(exists(state_file("Auto Save Session.corvane_session"))) << "a clean quit drops the auto-save";
    EXPECT_EQ(summary(session), "|xyz|no undo\nf.txt|abcline\n|undo\n");
    struct stat info;
    ASSERT_EQ(stat(session.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the session holds unsaved text";
    std::string on_disk;
    read_file(file.c_str(), &on_disk, 1 << 20, nullptr);
    EXPECT_EQ(on_disk, "line\n") << "the file itself is untouched";

    // The next start brings both back, and quitting again writes the same.
    std::string const first = summary(session, true);
    start();
    quit_and_wait_for_end();
    EXPECT_EQ(summary(session, true), first);

    // The undo history came back with the text: ctrl+z walks it back.
    start();
    key("ctrl+z");
    usleep(300000);
    quit_and_wait_for_end();
    EXPECT_EQ(summary(session), "|xyz|no undo\nf.txt|line\n|no undo\n") << "the typing was undone";
}

// What Python's json reads of the first window's layout and interface.
std::string window_layout(std::string const& session_text) {
    return test_support::run_python("import json, sys\n"
                                    "w = json.loads(sys.stdin.read())['windows'][0]\n"
                                    "print(json.dumps(w.get('layout'), sort_keys=True), len(w.get('groups', [])),\n"
                                    "      w.get('status_bar_visible'), w.get('side_bar_width'))\n",
                                    session_text);
}

TEST_F(corvane_text_sessions, a_quit_and_a_start_again_keep_the_layout_and_the_interface) {
    start();
    char const three_columns[] =
        R"({"cols": [0.0, 0.25, 0.5, 1.0], "rows": [0.0, 1.0], "cells": [[0, 0, 1, 1], [1, 0, 2, 1], [2, 0, 3, 1]]})";
    for (std::string const& command : {std::string("set_layout ") + three_columns, std::string("toggle_status_bar")}) {
        test_support::child_result const handed =
            test_support::run_child({program, "--command", command}, rig.environment());
        EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    }
    usleep(500000);
    quit_and_wait_for_end();
    std::string const first = window_layout(read_text(state_file("Session.corvane_session")));
    EXPECT_EQ(first, "{\"cells\": [[0, 0, 1, 1], [1, 0, 2, 1], [2, 0, 3, 1]], \"cols\": [0.0, 0.25, 0.5, 1.0], "
                     "\"rows\": [0.0, 1.0]} 3 False 150.0\n");

    // Started again and quit at once, the window writes what it was given.
    start();
    quit_and_wait_for_end();
    EXPECT_EQ(window_layout(read_text(state_file("Session.corvane_session"))), first);
}

TEST_F(corvane_text_sessions, switch_project_lists_the_recent_workspaces_and_switches_to_the_one_chosen) {
    test_support::run_command({"mkdir", "-p", folder.path() + "/a", folder.path() + "/b"});
    std::string const a = write("a/a.corvane-project", R"({"folders": [{"path": "."}]})");
    std::string const b = write("b/b.corvane-project", R"({"folders": [{"path": "."}]})");
    start({a});
    // The same window switches to the second project.
    test_support::child_result handed = test_support::run_child({program, "--add", b}, rig.environment());
    EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    usleep(500000);
    handed = test_support::run_child({program, "--command", "prompt_select_workspace"}, rig.environment());
    EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    EXPECT_EQ(desktop.wait_for_active_title("Switch Project - Corvane Text", 10000), "Switch Project - Corvane Text");
    // The most recent first: b, then a.
    key("Down");
    key("Return");
    usleep(1000000);
    quit_and_wait_for_end();
    std::string const workspaces = test_support::run_python(
        "import json, sys\n"
        "s = json.loads(sys.stdin.read())\n"
        "print([w.get('workspace_name') for w in s['windows']], s['workspaces']['recent_workspaces'][:2])\n",
        read_text(state_file("Session.corvane_session")));
    std::string const wa = folder.path() + "/a/a.corvane-workspace";
    std::string const wb = folder.path() + "/b/b.corvane-workspace";
    EXPECT_EQ(workspaces, "['" + wa + "'] ['" + wa + "', '" + wb + "']\n");
}

TEST_F(corvane_text_sessions, with_hot_exit_off_a_quit_asks_and_a_cancel_keeps_everything_open) {
    set_preferences(R"({"hot_exit": "disabled"})");
    std::string const file = write("f.txt", "line\n");
    start({file});
    type("abc");
    int const windows = desktop.window_count();
    quit_by_command();
    usleep(800000);
    EXPECT_EQ(desktop.window_count(), windows + 1) << "a prompt is shown";
    key("Escape");
    usleep(800000);
    EXPECT_EQ(desktop.window_count(), windows) << "the window stays open";
    // The cancelled quit saves soon, as it could not end.
    std::string const auto_saved = state_file("Auto Save Session.corvane_session");
    for (int waited = 0; !exists(auto_saved) && waited < 5000; waited += 100) usleep(100000);
    ASSERT_TRUE(exists(auto_saved));
    EXPECT_EQ(summary(auto_saved), "f.txt|abcline\n|undo\n");
    kill_editor();
}

TEST_F(corvane_text_sessions, a_session_that_cannot_be_written_keeps_the_window_and_the_auto_save) {
    std::string const file = write("f.txt", "line\n");
    start({file});
    type("abc");
    std::string const auto_saved = state_file("Auto Save Session.corvane_session");
    for (int waited = 0; !exists(auto_saved) && waited < 5000; waited += 100) usleep(100000);
    ASSERT_TRUE(exists(auto_saved));
    // A folder where the session's temporary file goes: no write replaces it.
    ASSERT_EQ(mkdir(state_file("Session.corvane_session.tmp").c_str(), 0700), 0);
    int const windows = desktop.window_count();
    quit_by_command();
    usleep(800000);
    EXPECT_EQ(desktop.window_count(), windows + 1) << "the error is shown";
    key("Return");
    usleep(800000);
    EXPECT_EQ(desktop.window_count(), windows) << "the window stays open";
    EXPECT_FALSE(exists(state_file("Session.corvane_session")));
    std::string const backup = state_file("Backup Auto Save Session.corvane_session");
    ASSERT_TRUE(exists(backup));
    EXPECT_EQ(summary(backup), "f.txt|abcline\n|undo\n");
    kill_editor();
}

TEST_F(corvane_text_sessions, after_a_kill_the_auto_save_brings_the_text_back) {
    std::string const file = write("f.txt", "line\n");
    edit_both(file);
    std::string const auto_saved = state_file("Auto Save Session.corvane_session");
    for (int waited = 0; summary(auto_saved).find("abcline") == std::string::npos && waited < 5000; waited += 100)
        usleep(100000);
    kill_editor();
    // The next start shows the file again, from the auto-save.
    start();
    EXPECT_NE(desktop.active_title().find("f.txt"), std::string::npos) << desktop.active_title();
    kill_editor();
}

TEST_F(corvane_text_sessions, kills_during_auto_saves_never_leave_an_unreadable_session) {
    std::string const file = write("f.txt", std::string(200000, 'a') + "\n");
    std::mt19937 random(85);
    std::string const auto_saved = state_file("Auto Save Session.corvane_session");
    for (int round = 0; round < 20; ++round) {
        // The restored session reopens the file; each new unsaved change
        // asks for a save within half a second, and the kill lands anywhere,
        // also before the first save is written: then the next start has
        // no session to restore and is given the file again.
        bool const restoring = exists(auto_saved);
        restoring ? start() : start({file});
        if (restoring) {
            std::string title = desktop.active_title();
            for (int waited = 0; title.find("f.txt") == std::string::npos && waited < start_timeout_ms; waited += 50) {
                usleep(50000);
                title = desktop.active_title();
            }
            EXPECT_NE(title.find("f.txt"), std::string::npos) << round << " " << title;
        }
        type("x");
        key("ctrl+s");
        type("y");
        usleep(std::uniform_int_distribution<int>(0, 900000)(random));
        kill_editor();
        if (!exists(auto_saved)) continue;
        std::string const read = summary(auto_saved);
        EXPECT_NE(read.find("f.txt|"), std::string::npos) << round << " " << read;
    }
}

}  // namespace
