// The folder, file-system and terminal commands: removing every folder
// after asking, revealing in the side bar, files moved to the desktop's
// trash (read back from its folder and info files) only once the user and
// the open sheets allow it, and terminals started in a folder with a name
// that would run code if the shell read it unquoted.

#include <gtest/gtest.h>
#include <glib.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/path_functions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/window/commands/command_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"

namespace {

using strings = std::vector<std::string>;

// lstat looks at the link itself, so a link whose target is gone still counts as existing. Any
// failure, not just a missing file, reads as false.
bool exists(std::string const& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A file that cannot be opened gives an empty string, which lets the polling conditions below ask
// for text that has not been written yet.
std::string read_whole(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Turns GLib's loop, where the trash answers, and the main queue.
template <class Condition>
bool turn_until(Condition done) {
    // Measured on the steady clock, so a change of the system time neither cuts the wait short nor
    // stretches it.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        run_due_items(&px_main_work_queue());
        // Does not block in GLib, as the main queue needs its turn too. The short sleep comes only
        // when GLib had nothing to dispatch, which keeps the loop from spinning.
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A folder below the home folder, where the trash of this process lives
// too (on the same file system, as the trash wants): XDG_DATA_HOME points
// into it before GLib first reads it.
// Removed when the program ends.
struct scratch_folder {
    scratch_folder() {
        // mkdtemp replaces the six X characters in place, hence the writable string. On failure
        // path stays empty, which SetUp checks before a test goes on.
        std::string pattern = home_dir() + "/.corvane-test-XXXXXX";
        if (char* dir = mkdtemp(pattern.data())) path = dir;
        if (!path.empty()) setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
    }
    ~scratch_folder() {
        // The overload with an error code is used so that a failed removal does not throw out of a
        // destructor.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Made on the first call and kept for the whole process, so the tests share one trash. A name
// already in the trash would be stored under another one, so tests that look for files there use
// different names: a.txt and b.txt in one, t.txt in the other.
std::string const& home_scratch() {
    static scratch_folder const made;
    return made.path;
}

class folder_commands_threads : public window_test::command_fixture {
protected:
    void SetUp() override {
        command_fixture::SetUp();
        if (IsSkipped()) return;
        // This call creates the folder and sets XDG_DATA_HOME, so it must come before the line
        // below, which makes GLib read the variable.
        ASSERT_FALSE(home_scratch().empty());
        // GLib keeps the first value it reads. If something had asked earlier, the tests would
        // move files into the user's own trash, so a mismatch stops the test here.
        ASSERT_EQ(std::string(g_get_user_data_dir()), home_scratch() + "/data");
    }
    // Paths in the fixture's own folder, which need not be on the same file system as the trash;
    // files to be trashed go below home_scratch() instead.
    std::string at(char const* name) { return folder.path() + "/" + name; }
    std::string trash() { return home_scratch() + "/data/Trash"; }
    text_sheet* open(std::string const& path) {
        auto* s = dynamic_cast<text_sheet*>(window->open_file(path, -1, 0));
        EXPECT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        return s;
    }
    void settle() {
        for (int i = 0; i < 4; ++i) drain();
    }
    test_support::scripted_dialogs dialogs;
};

TEST_F(folder_commands_threads, removing_every_folder_asks_first) {
    EXPECT_FALSE(enabled("close_folder_list"));
    mkdir(at("one").c_str(), 0700);
    window->folder_list()->add_folder(at("one"));
    // One entry for each of the two runs: the first is declined and keeps the folder, the second
    // removes it.
    dialogs.confirmations = {false, true};
    ASSERT_TRUE(run("close_folder_list"));
    settle();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "Remove all folders from project?");
    EXPECT_EQ(dialogs.shown[0].title, "Confirm Remove Folders");
    EXPECT_EQ(dialogs.shown[0].ok_label, "Remove");
    EXPECT_EQ(window->folder_list()->folder_count(), 1);
    ASSERT_TRUE(run("close_folder_list"));
    settle();
    EXPECT_EQ(window->folder_list()->folder_count(), 0);
}

TEST_F(folder_commands_threads, revealing_needs_folders_and_says_what_lies_outside_them) {
    mkdir(at("inside").c_str(), 0700);
    text_sheet* s = open(write("outside.txt", "x"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(enabled("reveal_in_side_bar")) << "no folders";
    window->folder_list()->add_folder(at("inside"));
    statuses.clear();  // the folder's "Adding folder" message
    ASSERT_TRUE(run("reveal_in_side_bar"));
    EXPECT_EQ(statuses, strings{"File not found in open folders"});

    // The same folder is asked about through a link and directly: the command shows for a path
    // that is itself a link, and hides for a plain folder or an empty list.
    ASSERT_EQ(symlink(at("inside").c_str(), at("inside/link").c_str()), 0);
    EXPECT_TRUE(visible("reveal_link_source", (R"({"dirs": [")" + at("inside/link") + R"("]})").c_str()));
    EXPECT_FALSE(visible("reveal_link_source", (R"({"dirs": [")" + at("inside") + R"("]})").c_str()));
    EXPECT_FALSE(visible("reveal_link_source", R"({"dirs": []})"));
}

TEST_F(folder_commands_threads, deleting_asks_then_about_unsaved_sheets_and_a_cancel_deletes_nothing) {
    std::string const dir = home_scratch() + "/files";
    mkdir(dir.c_str(), 0700);
    std::string const a = dir + "/a.txt", b = dir + "/b.txt";
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    text_sheet* shown = open(a);
    shown->buffer()->insert(0, U"unsaved ", true, true);
    std::string const files = R"({"prompt": true, "files": [")" + a + R"(", ")" + b + R"("]})";

    // Two questions come from different scripts: confirmations answers "Delete 2 Files?", then
    // answers handles the save prompt for the sheet on a.txt.
    dialogs.confirmations = {true};
    dialogs.answers = {dialog_cancel};
    ASSERT_TRUE(run("delete_file", files.c_str()));
    settle();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].message, "Delete 2 Files?");
    EXPECT_NE(dialogs.shown[1].message.find("a.txt"), std::string::npos) << dialogs.shown[1].message;
    // b.txt has no sheet and nothing unsaved, yet it stays too: one cancel holds back the whole
    // set, so deletion must not start before the last prompt.
    EXPECT_TRUE(exists(a) && exists(b));
    EXPECT_EQ(window->sheet_list()->sheet_count(), 1u);

    // Cleared so that the count below is of this run alone. A declined first question means the
    // save prompt must not appear.
    dialogs.shown.clear();
    dialogs.confirmations = {false};
    ASSERT_TRUE(run("delete_file", files.c_str()));
    settle();
    EXPECT_EQ(dialogs.shown.size(), 1u) << "declined at the first question";
    EXPECT_TRUE(exists(a) && exists(b));

    dialogs.confirmations = {true};
    dialogs.answers = {dialog_no};
    ASSERT_TRUE(run("delete_file", files.c_str()));
    // The trash answers through GLib's loop, so settle() would not be enough. Waiting for b.txt to
    // arrive as well as for both sources to go avoids reading the trash halfway.
    ASSERT_TRUE(turn_until([&] { return !exists(a) && !exists(b) && exists(trash() + "/files/b.txt"); }));
    EXPECT_EQ(window->sheet_list()->sheet_count(), 0u);
    EXPECT_EQ(read_whole(trash() + "/files/a.txt"), "a") << "the file as saved, not the unsaved text";
    EXPECT_NE(read_whole(trash() + "/info/a.txt.trashinfo").find("Path=" + dir + "/a.txt"), std::string::npos);
    EXPECT_NE(read_whole(trash() + "/info/b.txt.trashinfo").find("Path=" + dir + "/b.txt"), std::string::npos);
}

TEST_F(folder_commands_threads, a_home_relative_path_is_trashed_where_it_points) {
    std::string const dir = home_scratch() + "/tilde";
    mkdir(dir.c_str(), 0700);
    std::ofstream(dir + "/t.txt") << "t";
    // Replaces the home folder's part of the path by a tilde: with a home of /home/u,
    // /home/u/x/tilde becomes ~/x/tilde, and the file name follows.
    std::string const relative = "~" + dir.substr(home_dir().size()) + "/t.txt";
    ASSERT_TRUE(run("delete_file", (R"({"files": [")" + relative + R"("]})").c_str())) << "no prompt by default";
    ASSERT_TRUE(turn_until([&] { return !exists(dir + "/t.txt") && exists(trash() + "/files/t.txt"); }));
    // The closing newline pins the end of the recorded path, so a longer path with the same
    // beginning would not match.
    EXPECT_NE(read_whole(trash() + "/info/t.txt.trashinfo").find("Path=" + dir + "/t.txt\n"), std::string::npos);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(folder_commands_threads, deleting_folders_asks_by_default) {
    std::string const dir = home_scratch() + "/gone";
    mkdir(dir.c_str(), 0700);
    EXPECT_FALSE(visible("delete_folder", R"({"dirs": []})"));
    dialogs.confirmations = {false};
    // No "prompt" argument is passed, and the question still comes; delete_file in the test before
    // runs without one.
    ASSERT_TRUE(run("delete_folder", (R"({"dirs": [")" + dir + R"("]})").c_str()));
    settle();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "Delete Folder '" + dir + "'?");
    EXPECT_TRUE(exists(dir));
}

TEST_F(folder_commands_threads, a_terminal_command_gets_the_folder_quoted) {
    // The name mixes a semicolon, a command substitution and single quotes. Simply wrapping it in
    // single quotes would fail, because the quote inside the name would end them early.
    std::string const hostile = at("x; touch pwned $(touch pwned2) 'q'");
    ASSERT_EQ(mkdir(hostile.c_str(), 0700), 0);
    std::string const out = at("out");
    std::string const args = R"({"dirs": [")" + hostile + R"("]})";
    EXPECT_FALSE(visible("open_terminal", args.c_str())) << "without the setting";
    // printf writes its argument without a newline, so the file equals the folder's name exactly
    // when $dir reaches the shell as a single unchanged word.
    preferences->set("terminal_command", value("printf %s $dir > '" + out + "'"));
    EXPECT_TRUE(visible("open_terminal", args.c_str()));
    ASSERT_TRUE(run("open_terminal", args.c_str()));
    ASSERT_TRUE(turn_until([&] { return read_whole(out) == hostile; })) << read_whole(out);
    // The checks below are for files that must not appear, so a stray command gets a moment to
    // finish before they run.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A touch with a relative name would land in the directory the shell was started in, so the
    // likely ones are all searched.
    for (std::string const& where : {folder.path(), current_directory(), hostile}) {
        EXPECT_FALSE(exists(where + "/pwned")) << where;
        EXPECT_FALSE(exists(where + "/pwned2")) << where;
    }
}

TEST_F(folder_commands_threads, without_a_command_the_desktop_s_terminal_starts_in_the_folder) {
    std::string const bin = at("bin");
    mkdir(bin.c_str(), 0700);
    std::string const fake = bin + "/xdg-terminal-exec";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before it is made executable and started. It reports its working directory, which is what
    // the test is about.
    std::ofstream(fake) << "#!/bin/sh\npwd > '" << at("started_in") << "'\n";
    chmod(fake.c_str(), 0700);
    std::string const path = getenv("PATH") ? getenv("PATH") : "";
    // Put in front of the old PATH, so the fake is found before a real terminal launcher while sh
    // and the rest can still be found.
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    mkdir(at("here").c_str(), 0700);
    preferences->set("terminal_command", value(""));
    // The result is kept and asserted after PATH is restored; an ASSERT here would return early
    // and leave the changed PATH to later tests.
    bool const ran = run("open_terminal", (R"({"dirs": [")" + at("here") + R"("]})").c_str());
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(turn_until([&] { return read_whole(at("started_in")) == at("here") + "\n"; }))
        << read_whole(at("started_in"));
}

}  // namespace
