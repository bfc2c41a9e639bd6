// Which window a command line's files, folders and projects go to, over a
// window list of fake native windows: a table of window states and command
// lines, the encoded positions of missing paths, the sheets a waiting start
// waits for, and the workspace a project gets.

#include "app/opening/open_command_line.h"
#include "app/opening/open_folder.h"
#include "app/startup/app_menu_delegate.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "plugin/host/runner_host_state.h"
#include "plugin/host/runner_supervision.h"
#include "tandril/text/token/buffer/text_buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/folders/folder_list.h"
#include "app/window/sheets/sheet.h"
#include "core/path_functions.h"
#include "tests/app/windows/window_list_fixture.h"
#include "tests/support/log_lines.h"

namespace {

// What the list holds before the command line comes: windows by letter,
// each with its files (names) and folders ("/name").
struct opening_case {
    // Becomes the tail of the generated test's name, so it has to be unique in the table and made
    // of letters, digits and underscores only.
    char const* name;
    // Outer order is creation order, and each window is focused once filled, so the last one
    // listed is the recent window. An empty inner list makes a window that shows nothing.
    std::vector<std::vector<char const*>> windows;
    std::vector<char const*> named;  // files and "/folders" of the command line
    bool new_window;
    bool add;
    bool at_start_up;
    // Parsed as JSON, so a string value carries its own escaped quotes, while a bare true is a
    // boolean. Null leaves the preference untouched.
    char const* preference;  // "open_files_in_new_window" as JSON, or null
    // The windows afterwards, oldest first, each as its files and folders
    // in order, "|" between windows; "*" marks the target.
    char const* expected;
};

// Adds to the window list fixture what these tests share: a plug-in host in a known state, paths
// inside the test's folder, and a one-line picture of the window list to compare against.
class opening_threads : public window_test::window_list_fixture {
protected:
    // A fresh plug-in host whose runners are both disabled; online at
    // once unless told otherwise.
    static void plugin_runners_disabled(bool online = true) {
        // The host is reached through a function rather than owned by the fixture, so assigning a
        // new state drops whatever was there before the runner states are set below.
        runner_host() = runner_host_state();
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).state = runner_disabled;
        // With `online` false the host stays in the not-yet-loaded state until the test itself
        // calls all_plugin_runners_loaded().
        if (online) all_plugin_runners_loaded();
    }

    // The leading slash decides more than the path: "/f" is created on disk as a directory, while
    // "a" is only joined to the folder and needs write() to exist as a file.
    std::string at(std::string const& name) {
        if (name[0] != '/') return folder.path() + "/" + name;
        std::string const path = folder.path() + name;
        std::filesystem::create_directories(path);
        return path;
    }

    // Each window as "a b /f", in list order.
    std::string describe(edit_window* target) {
        // Files come before folders within a window. An empty window adds no text, so an empty one
        // followed by a targeted one showing a reads " | *a".
        std::ostringstream out;
        bool first = true;
        for (edit_window* w : list->windows()) {
            if (!first) out << " | ";
            first = false;
            // With a null target nothing matches and no star is printed, which the tests that have
            // no target rely on.
            if (w == target) out << "*";
            std::vector<std::string> parts;
            for (SP<sheet> const& s : w->sheets()) parts.push_back(std::string(leaf_name(s->file_name()).str()));
            for (int i = 0; i < w->folder_list()->folder_count(); ++i)
                parts.push_back("/" + w->folder_list()->folder_label(i).str());
            for (size_t i = 0; i < parts.size(); ++i) out << (i ? " " : "") << parts[i];
        }
        return out.str();
    }
};

// Joins the fixture to gtest's parameter interface, so that the table's rows run as separate
// tests, each with its own fixture object.
class opening_case_threads : public opening_threads, public ::testing::WithParamInterface<opening_case> {};

// Builds the windows of the case, focusing each in turn, then runs one command line and compares
// the whole list, so a path landing in the wrong window or a surplus window shows up as well as a
// wrong target.
TEST_P(opening_case_threads, the_target_window_takes_every_path) {
    opening_case const& c = GetParam();
    // The three files exist whichever of them a case uses, so no row depends on how a missing path
    // is treated.
    for (char const* file : {"a", "b", "c"}) write(file, "text\n");
    make_list();
    if (c.preference) preferences->set("open_files_in_new_window", test_support::json(c.preference));
    for (auto const& contents : c.windows) {
        edit_window* w = list->create_window();
        ASSERT_NE(w, nullptr);
        for (char const* item : contents) {
            if (item[0] == '/') {
                w->add_folder(substring(at(item)), false);
            } else {
                w->open_file(substring(at(item)), 0, -1, 0);
            }
        }
        // Focusing after filling makes the last created window the recent one, which the "joins
        // recent" rows count on.
        list->window_focused(w);
    }
    command_line_args args;
    // Going through at() also creates a named folder on disk before the command line refers to it.
    for (char const* item : c.named) args.files.push_back(at(item));
    args.new_window = c.new_window;
    args.add = c.add;
    edit_window* target = nullptr;
    open_command_line(*list, args, c.at_start_up, &target);
    EXPECT_EQ(describe(target), c.expected);
}

// To read a row, take files_held_by_two: the windows hold a and b, and both are named. Neither
// window holds both, so the recent one, the second, takes them; b is already there and is not
// doubled, a is appended, giving "a | *b a". In files_held_elsewhere_added the add flag outranks
// the window that already holds a, so the recent window gets it too.
INSTANTIATE_TEST_SUITE_P(
    states, opening_case_threads,
    ::testing::Values(
        opening_case{"no_window_makes_one", {}, {"a"}, false, false, false, nullptr, "*a"},
        opening_case{"file_joins_recent", {{"a"}}, {"b"}, false, false, false, nullptr, "*a b"},
        opening_case{"new_window_asked", {{"a"}}, {"b"}, true, false, false, nullptr, "a | *b"},
        opening_case{"preference_true", {{"a"}}, {"b"}, false, false, false, "true", "a | *b"},
        opening_case{"preference_always", {{"a"}}, {"b"}, false, false, false, "\"always\"", "a | *b"},
        // Only the desktop's requests follow it.
        opening_case{"preference_finder_only", {{"a"}}, {"b"}, false, false, false, "\"finder_only\"", "*a b"},
        // At start-up the empty window takes the files whatever was asked.
        opening_case{"start_up_empty_window", {{}}, {"a"}, true, false, true, "true", "*a"},
        opening_case{"later_empty_window_new_asked", {{}}, {"a"}, true, false, false, nullptr, " | *a"},
        opening_case{"later_empty_window_preference", {{}}, {"a"}, false, false, false, "true", "*a"},
        // A folder not open anywhere gets a window of its own ...
        opening_case{"folder_new_window", {{"a"}}, {"/f"}, false, false, false, nullptr, "a | */f"},
        // ... unless added, or the recent window is empty at start-up.
        opening_case{"folder_added", {{"a"}}, {"/f"}, false, true, false, nullptr, "*a /f"},
        opening_case{"folder_into_empty_at_start_up", {{}}, {"/f"}, false, false, true, nullptr, "*/f"},
        // The window that already has the folder takes it again.
        opening_case{"folder_already_open", {{"/f"}, {"a"}}, {"/f"}, false, false, false, nullptr, "*/f | a"},
        // Files all held by one window go to it, not to the recent one.
        opening_case{"files_held_elsewhere", {{"a", "b"}, {"c"}}, {"a", "b"}, false, false, false, nullptr,
                     "*a b | c"},
        opening_case{"files_held_by_two", {{"a"}, {"b"}}, {"a", "b"}, false, false, false, nullptr, "a | *b a"},
        opening_case{"files_held_elsewhere_added", {{"a"}, {"c"}}, {"a"}, false, true, false, nullptr,
                     "a | *c a"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(opening_threads, a_missing_path_with_a_position_opens_the_file_and_an_existing_one_opens_as_named) {
    std::string const file = write("p.txt", "one\ntwo\nthree\n");
    // This file's real name ends in what looks like a position, so only its existence on disk
    // tells the two readings apart.
    std::string const colons = write("q.txt:2:3", "named with colons\n");
    make_list();
    edit_window* holder = list->create_window();
    holder->open_file(substring(file), 0, -1, 0);
    edit_window* other = list->create_window();
    other->open_file(substring(write("r.txt", "r\n")), 0, -1, 0);
    // The recent window is deliberately not the one holding p.txt: were the suffix kept as part of
    // the name, the file would go here instead.
    list->window_focused(other);

    command_line_args args;
    // No file has this full name, so ":3:2" is taken as a position and the path without it is
    // looked up among the open windows.
    args.files = {file + ":3:2"};
    edit_window* target = nullptr;
    open_command_line(*list, args, false, &target);
    // The window already showing the file without its suffix takes it.
    EXPECT_EQ(target, holder);
    EXPECT_EQ(describe(target), "*p.txt | r.txt");

    // This path exists as written, so nothing is cut off. No window shows it yet, and it goes to
    // the recent window.
    args.files = {colons};
    open_command_line(*list, args, false, &target);
    EXPECT_EQ(target, other);
    EXPECT_EQ(leaf_name(target->active_sheet()->file_name()).str(), "q.txt:2:3");
}

// The same arguments run three times, changing one flag at a time, so each result differs from the
// one before only through `wait` or `read_stdin`.
TEST_F(opening_threads, a_waiting_start_waits_for_each_opened_sheet) {
    make_list();
    command_line_args args;
    args.files = {write("a", "a\n"), write("b", "b\n")};
    // Without `wait` the files are opened but no sheets are returned.
    EXPECT_TRUE(open_command_line(*list, args, false).empty());
    args.wait = true;
    // The sheets come back in the order the files were named. Both were already named by the first
    // call, so a sheet need not be new to be waited for.
    std::vector<SP<sheet>> waited = open_command_line(*list, args, false);
    ASSERT_EQ(waited.size(), 2u);
    EXPECT_EQ(leaf_name(waited[0]->file_name()).str(), "a");
    EXPECT_EQ(leaf_name(waited[1]->file_name()).str(), "b");
    // Standard input's sheet is waited for by the connection instead.
    args.read_stdin = true;
    // `wait` is still set here, so the empty result comes from `read_stdin` alone.
    EXPECT_TRUE(open_command_line(*list, args, false).empty());
}

// Three starts in a row: the first fills the empty window and writes the workspace beside the
// project, the second finds that window through the same project, and the third, with a different
// project, must leave it alone.
TEST_F(opening_threads, a_project_gets_its_workspace_and_a_second_start_finds_it) {
    make_list();
    edit_window* empty = list->create_window();
    list->window_focused(empty);
    std::string const project = write("p.corvane-project", "{}");
    std::string const workspace = folder.path() + "/p.corvane-workspace";
    command_line_args args;
    args.projects = {project};
    edit_window* first = nullptr;
    open_command_line(*list, args, false, &first);
    std::ifstream made(workspace);
    // The extra parentheses around the first iterator are needed, because without them the line
    // would declare a function instead of a string.
    std::string content((std::istreambuf_iterator<char>(made)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "{}");
    // The empty window took it.
    ASSERT_EQ(first, empty);
    EXPECT_EQ(first->workspace_path(), workspace);
    EXPECT_EQ(first->project_path(), project);
    edit_window* again = nullptr;
    open_command_line(*list, args, false, &again);
    EXPECT_EQ(again, first);
    // Another project does not replace what a window shows.
    args.projects = {write("q.corvane-project", "{}")};
    edit_window* other = nullptr;
    open_command_line(*list, args, false, &other);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->workspace_path(), folder.path() + "/q.corvane-workspace");
    // One window for each project; the repeated start of the first project must not have added a
    // third.
    EXPECT_EQ(list->windows().size(), 2u);
}

TEST_F(opening_threads, a_workspace_that_cannot_be_made_is_logged_and_the_project_still_opens) {
    // A folder that is not there refuses the write, as a read-only one does.
    std::string const project = folder.path() + "/gone/p.corvane-project";
    make_list();
    test_support::log_lines log;
    command_line_args args;
    args.projects = {project};
    edit_window* target = nullptr;
    open_command_line(*list, args, false, &target);
    ASSERT_NE(target, nullptr);
    // The failure costs only the workspace file: a window is still made and still carries the
    // project's path.
    EXPECT_EQ(target->project_path(), project);
    EXPECT_TRUE(log.has("Unable to create workspace " + folder.path() + "/gone/p.corvane-workspace"));
}

TEST_F(opening_threads, a_window_that_cannot_be_made_opens_nothing) {
    make_list();
    // Makes the fixture's factory turn down native windows, so the command line finds no window
    // and cannot create one.
    factory.refuse = true;
    test_support::log_lines log;
    command_line_args args;
    args.files = {write("a", "a\n")};
    args.wait = true;
    edit_window* target = nullptr;
    // `wait` is set, so the empty result shows that no sheet was opened, not merely that none was
    // asked for.
    EXPECT_TRUE(open_command_line(*list, args, false, &target).empty());
    EXPECT_EQ(target, nullptr);
    EXPECT_TRUE(log.has("Unable to create window"));
}

}  // namespace

namespace {

std::vector<std::string> runs_in(window_test::event_log const& events) {
    std::vector<std::string> runs;
    for (std::string const& e : events) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "run a" passes, and an event with "run " further in does not.
        if (e.rfind("run ", 0) == 0) runs.push_back(e);
    }
    return runs;
}

TEST_F(opening_threads, commands_run_once_each_after_the_last_file_loads) {
    // With the runners disabled and reported as loaded, the commands have no plug-ins to wait for
    // and depend on the file alone.
    plugin_runners_disabled();
    make_list();
    test_support::log_lines log;
    command_line_args args;
    args.files = {write("a", "a\n")};
    // Four forms: a bare name, an empty string that is passed over in silence, a name with JSON
    // arguments, and one whose arguments do not parse, which is logged and does not run.
    args.commands = {"a", "", "b {\"n\": 1}", "c {bad"};
    edit_window* target = nullptr;
    open_command_line(*list, args, false, &target);
    ASSERT_NE(target, nullptr);
    // Loading must end before the queue is drained, since the commands are held back until then.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !target->active_sheet()->is_loading(); }));
    drain();
    EXPECT_EQ(runs_in(events), (std::vector<std::string>{"run a", "run b {n: 1}"}));
    EXPECT_TRUE(log.has("Unable to parse command: c {bad"));
}

}  // namespace

namespace {

TEST_F(opening_threads, a_chosen_folder_goes_to_the_empty_recent_window_else_to_a_new_one) {
    make_list();
    edit_window* empty = list->create_window();
    list->window_focused(empty);
    open_folder(*list, at("/f"));
    EXPECT_EQ(describe(nullptr), "/f");
    // The first window now holds a folder and no longer counts as empty, so the second folder gets
    // a window of its own.
    open_folder(*list, at("/g"));
    EXPECT_EQ(describe(nullptr), "/f | /g");
    EXPECT_EQ(list->folder_history().size(), 2);
}

TEST_F(opening_threads, a_new_document_without_a_window_on_this_desktop_gets_a_new_window) {
    make_list();
    new_file_request(*list);
    EXPECT_EQ(list->windows().size(), 1u);
    // The request makes the window only; no sheet is in it at this point.
    EXPECT_TRUE(list->windows()[0]->sheets().empty());
}

}  // namespace

namespace {

TEST_F(opening_threads, commands_wait_for_the_plugins_to_load) {
    // Leaves the plug-ins unreported, so the file can finish loading while the commands still have
    // something to wait for.
    plugin_runners_disabled(false);
    make_list();
    command_line_args args;
    args.files = {write("a", "a\n")};
    args.commands = {"a"};
    edit_window* target = nullptr;
    open_command_line(*list, args, false, &target);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !target->active_sheet()->is_loading(); }));
    // Draining before the check matters: it gives a command posted too early the chance to run and
    // be noticed.
    drain();
    EXPECT_TRUE(runs_in(events).empty()) << "a plug-in command would not exist yet";
    all_plugin_runners_loaded();
    drain();
    // The command held back by the missing plug-ins runs once, not again for the file that had
    // loaded earlier.
    EXPECT_EQ(runs_in(events), (std::vector<std::string>{"run a"}));
}

TEST_F(opening_threads, through_the_menu_delegate_a_command_reaches_the_opened_sheet) {
    plugin_runners_disabled();
    make_list();
    // Hands application commands to the window list by name, so that the command string can reach
    // the sheet through the same delegate the menus use.
    app_menu_delegate menus([this](substring name) { return list->application_command(name); }, nullptr);
    px_set_menu_delegate(&menus);
    command_line_args args;
    args.files = {write("a", "a\n")};
    args.commands = {R"(insert {"characters": "added "})"};
    edit_window* target = nullptr;
    open_command_line(*list, args, false, &target);
    ASSERT_NE(target, nullptr);
    auto* s = dynamic_cast<text_sheet*>(target->active_sheet());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !s->is_loading(); }));
    drain();
    // Cleared while `menus` still exists, as the registered pointer refers to this local object.
    px_set_menu_delegate(nullptr);
    // The inserted text lands before the file's own, so the caret of the newly opened sheet was at
    // the start.
    EXPECT_EQ(s->buffer()->text_utf8(), "added a\n");
}

}  // namespace
