// The application's commands that ask for files or folders, answered through
// the scripted dialog backend: each dialog's kind, filters, choice of one or
// several and starting folder; a cancel changes nothing; and what the chosen
// paths open.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window/folders/folder_list.h"
#include "app/windows/application_window_list.h"
#include "core/default_directory.h"
#include "tandril/text/services/text_services.h"
#include "core/path_functions.h"
#include "tests/app/commands/application_commands_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/json_values.h"

namespace {

using strings = std::vector<std::string>;

// Each test puts its answers into the scripted backend, runs a command by name and then looks at
// the dialog that was recorded and at the windows that came of it. chosen_paths holds one list of
// paths for each dialog to come, used in order; with no answer left the dialog counts as
// cancelled. path_dialogs records each dialog asked for, so it is cleared between runs that look
// at its first entry. Tests that need a window in use start with busy_window(), as an empty window
// would be filled instead of a new one being made.
class dialog_prompts_threads : public window_test::application_commands_fixture {
protected:
    // Drains after the command, so that work it leaves in the queue is done before a test looks at
    // the windows.
    void run(char const* name, value const& args = value()) {
        named(name).run(args);
        drain();
    }
    // A shown window holding a file, so that no command reuses it.
    edit_window* busy_window() {
        edit_window* w = list->create_window();
        w->window()->show(true);
        w->open_file(write("busy.txt", "busy\n"), 0, -1, 0);
        drain();
        return w;
    }
    // Flattens the types into "name:extension" strings, one for each extension, so a dialog's
    // filters compare as a plain list that also fixes their order. A type without extensions
    // leaves no trace in it.
    static strings filter_names(test_support::shown_path_dialog const& asked) {
        strings names;
        for (px_file_type const& t : asked.file_types)
            for (std::string const& extension : t.extensions) names.push_back(t.name + ":" + extension);
        return names;
    }
    static strings file_names(edit_window* w) {
        strings names;
        for (SP<sheet> const& s : w->sheets()) names.push_back(s->file_name());
        return names;
    }
    // As a member it is constructed before SetUp runs and lives until the test is over, so no
    // command can reach a real dialog in between.
    test_support::scripted_dialogs dialogs;
};

// One busy window serves all the rows. That works only because a cancel leaves it as it was, which
// is checked again after each row.
TEST_F(dialog_prompts_threads, each_prompt_asks_its_own_dialog_and_a_cancel_changes_nothing) {
    edit_window* busy = busy_window();
    std::string const given = folder.path() + "/given";
    std::string const project = "Corvane Text Project:corvane-project";
    std::string const workspace = "Corvane Text workspace:corvane-workspace";
    // The open-file dialog offers each visible syntax with its extensions.
    strings syntax_filters;
    // Built in the same form and order as filter_names(), so the two lists can be compared
    // directly.
    for (SyntaxCatalogue::file_filter const& f : text->catalogue->file_filters())
        for (std::string const& extension : f.extensions) syntax_filters.push_back(f.name + ":" + extension);
    // Without this, a catalogue that offers no filters would let the open-file rows pass by
    // comparing two empty lists.
    ASSERT_FALSE(syntax_filters.empty());
    struct row {
        char const* name;
        bool with_initial_directory;
        bool folders;
        bool multiple;
        strings filters;
    };
    // Only the file and folder prompts allow several choices, and they are tried with and without
    // a starting folder. The project and workspace prompts take one file, and the combined ones
    // list the project filter before the workspace filter.
    row const rows[] = {
        {"prompt_open_file", true, false, true, syntax_filters},
        {"prompt_open_file", false, false, true, syntax_filters},
        {"prompt_open_folder", true, true, true, {}},
        {"prompt_open_folder", false, true, true, {}},
        {"prompt_open_project", false, false, false, {project}},
        {"prompt_switch_project", false, false, false, {project}},
        {"prompt_open_workspace", false, false, false, {workspace}},
        {"prompt_switch_workspace", false, false, false, {workspace}},
        {"prompt_open_project_or_workspace", false, false, false, {project, workspace}},
        {"prompt_switch_project_or_workspace", false, false, false, {project, workspace}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.with_initial_directory ? " with initial_directory" : ""));
        // Cleared for each row, so that the size of one and the entry at index 0 belong to this
        // command's dialog.
        dialogs.path_dialogs.clear();
        value args;
        if (r.with_initial_directory) args.set_object()["initial_directory"] = value(given);
        // chosen_paths is never filled in this test, so each dialog here ends in a cancel.
        run(r.name, args);
        ASSERT_EQ(dialogs.path_dialogs.size(), 1u);
        test_support::shown_path_dialog const& asked = dialogs.path_dialogs[0];
        EXPECT_EQ(asked.window, nullptr) << "the dialogs have no parent window";
        EXPECT_EQ(asked.folders, r.folders);
        EXPECT_EQ(asked.multiple, r.multiple);
        EXPECT_EQ(filter_names(asked), r.filters);
        // A given initial_directory wins; without one the dialog starts in the default directory
        // of the busy window. The given folder does not exist on disk and is still passed on
        // unchanged.
        EXPECT_EQ(asked.folder, r.with_initial_directory ? given : busy->default_directory());
        EXPECT_EQ(list->windows().size(), 1u) << "a cancelled dialog opens nothing";
        EXPECT_EQ(busy->project_path(), "");
        EXPECT_EQ(busy->workspace_path(), "");
        EXPECT_EQ(busy->folder_list()->folder_count(), 0);
    }
    EXPECT_TRUE(list->folder_history().empty());
}

TEST_F(dialog_prompts_threads, with_no_window_the_dialogs_start_in_the_programs_folder) {
    for (char const* name : {"prompt_open_file", "prompt_open_folder", "prompt_open_workspace"}) {
        dialogs.path_dialogs.clear();
        run(name);
        ASSERT_EQ(dialogs.path_dialogs.size(), 1u) << name;
        // The last fallback: no argument and no window to take a folder from.
        EXPECT_EQ(dialogs.path_dialogs[0].folder, get_default_directory()) << name;
    }
    EXPECT_TRUE(list->windows().empty());
}

TEST_F(dialog_prompts_threads, chosen_files_open_in_one_new_window_in_their_order) {
    edit_window* busy = busy_window();
    std::string const first = write("first.txt", "1\n");
    std::string const second = write("second.txt", "2\n");
    // Chosen against the order in which the files were written and against the alphabet, so the
    // check on the sheets can pass only if the dialog's own order is kept. The inner braces are
    // the two paths of a single dialog.
    dialogs.chosen_paths = {{second, first}};
    run("prompt_open_file");
    // Two windows and not three: both files share the new one, and the busy window is left alone.
    ASSERT_EQ(list->windows().size(), 2u);
    edit_window* opened = list->windows().back();
    EXPECT_NE(opened, busy);
    EXPECT_EQ(file_names(opened), (strings{second, first}));
    EXPECT_EQ(list->last_shown_window(), opened);
}

TEST_F(dialog_prompts_threads, chosen_folders_go_to_an_empty_window_then_to_new_ones_and_into_the_history) {
    edit_window* empty = list->create_window();
    empty->window()->show(true);
    std::string const one = folder.path() + "/one";
    std::string const two = folder.path() + "/two";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    dialogs.chosen_paths = {{one, two}};
    run("prompt_open_folder");
    ASSERT_EQ(list->windows().size(), 2u);
    // find_folder() gives the position in the window's folder list, so 0 means the folder was
    // found and is the first one there.
    EXPECT_EQ(empty->folder_list()->find_folder(substring(one)), 0);
    EXPECT_EQ(list->windows().back()->folder_list()->find_folder(substring(two)), 0);
    EXPECT_EQ(list->folder_history().size(), 2);
    // The last chosen is the most recent; opened again from the list, a
    // folder goes to a new window, as the empty one is not empty now.
    EXPECT_EQ(named("open_recent_folder").caption(test_support::json(R"({"index": 0})")), display_path(two));
    // Index 1 is the folder chosen first. It is still open in the window that was empty at the
    // start, and even so a further window is made for it.
    named("open_recent_folder").run(test_support::json(R"({"index": 1})"));
    ASSERT_EQ(list->windows().size(), 3u);
    EXPECT_EQ(list->windows().back()->folder_list()->find_folder(substring(one)), 0);
}

// A project dialog takes exactly one file; reusing only an empty window
// leaves a busy one alone, switching takes it.
TEST_F(dialog_prompts_threads, a_project_opens_beside_a_busy_window_or_switches_it) {
    edit_window* busy = busy_window();
    std::string const project = write("p.corvane-project", "{}");
    std::string const other = write("q.corvane-project", "{}");
    // One answer with two paths, and not two answers, so it is used up by this single run.
    dialogs.chosen_paths = {{project, other}};
    run("prompt_open_project");
    EXPECT_EQ(list->windows().size(), 1u) << "two files for a one-file dialog open nothing";

    dialogs.chosen_paths = {{project}};
    run("prompt_open_project");
    ASSERT_EQ(list->windows().size(), 2u);
    EXPECT_EQ(list->windows().back()->project_path(), project);
    EXPECT_EQ(busy->project_path(), "");

    // The window made for the first project was the latest in use. Focusing the busy one makes it
    // the recent window again, which is the one a switch acts on.
    list->window_focused(busy);
    dialogs.chosen_paths = {{other}};
    run("prompt_switch_project");
    EXPECT_EQ(list->windows().size(), 2u);
    // The window count has not changed, so the project was put into the busy window and not beside
    // it.
    EXPECT_EQ(busy->project_path(), other);
}

// A workspace dialog opens the first of several files chosen.
TEST_F(dialog_prompts_threads, the_first_chosen_workspace_opens_and_a_switch_takes_the_recent_window) {
    edit_window* busy = busy_window();
    write("w.corvane-project", "{}");
    std::string const workspace = write("w.corvane-workspace", "{}");
    std::string const ignored = write("x.corvane-workspace", "{}");
    // Unlike the project dialog, which opens nothing when given two files, this one takes the
    // first path and drops the rest.
    dialogs.chosen_paths = {{workspace, ignored}};
    run("prompt_open_workspace");
    ASSERT_EQ(list->windows().size(), 2u);
    edit_window* opened = list->find_window_with_workspace(substring(workspace));
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, busy);
    EXPECT_EQ(list->find_window_with_workspace(substring(ignored)), nullptr);

    std::string const second = write("y.corvane-workspace", "{}");
    // Needed for the same reason as in the project test: the switch goes to the window focused
    // last.
    list->window_focused(busy);
    dialogs.chosen_paths = {{second}};
    run("prompt_switch_workspace");
    EXPECT_EQ(list->windows().size(), 2u);
    EXPECT_EQ(busy->workspace_path(), second);
}

TEST_F(dialog_prompts_threads, a_project_or_workspace_dialog_opens_a_project_with_its_workspace) {
    edit_window* busy = busy_window();
    std::string const project = write("r.corvane-project", "{}");
    // Answers for two runs. The first holds the same project twice and still counts as two files,
    // so it opens nothing; the second holds it once and opens it.
    dialogs.chosen_paths = {{project, project}, {project}};
    run("prompt_open_project_or_workspace");
    EXPECT_EQ(list->windows().size(), 1u) << "two files for a one-file dialog open nothing";
    run("prompt_open_project_or_workspace");
    ASSERT_EQ(list->windows().size(), 2u);
    edit_window* opened = list->windows().back();
    EXPECT_EQ(opened->project_path(), project);
    // The test writes no such file: the workspace path comes from the project's own, with the
    // extension changed and the folder kept.
    EXPECT_EQ(opened->workspace_path(), folder.path() + "/r.corvane-workspace");

    std::string const other = write("s.corvane-project", "{}");
    list->window_focused(busy);
    dialogs.chosen_paths = {{other}};
    run("prompt_switch_project_or_workspace");
    EXPECT_EQ(list->windows().size(), 2u);
    EXPECT_EQ(busy->project_path(), other);
}

}  // namespace
