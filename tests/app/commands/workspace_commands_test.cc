// The application's project and workspace commands over a headless window
// list: the recent workspaces with their captions, opening by path, the
// clean-up of missing entries and a new window for the active project.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/application_commands.h"
#include "app/window/folders/folder_list.h"
#include "app/windows/application_window_list.h"
#include "core/path_functions.h"
#include "tests/app/commands/application_commands_fixture.h"
#include "tests/support/json_values.h"
#include "ui/commands/command.h"

namespace {

using strings = std::vector<std::string>;

// Fills the recent lists or writes project and workspace files into the test folder, runs the
// commands by name and looks at which window got what. A project and a workspace belong together
// when they share a folder and a name and differ only in the extension; captions, opening and the
// creation of a workspace file all rest on that pairing. Commands that open something are followed
// by drain() where the test needs the finished window.
class workspace_commands_threads : public window_test::application_commands_fixture {
protected:
    // Builds the arguments {"index": i}; negative and too large numbers are passed on as they are,
    // for the tests of invalid entries.
    value index(int i) {
        value v;
        v.set_object()["index"] = value::make_int(i);
        return v;
    }
    strings workspaces() {
        strings out;
        for (std::string const& w : list->recent_workspaces()) out.push_back(w);
        return out;
    }
};

TEST_F(workspace_commands_threads, recent_workspaces_are_named_by_their_project_where_one_is_beside_them) {
    std::string const with_project = write("a.corvane-workspace", "{}");
    write("a.corvane-project", "{}");
    std::string const alone = write("b.corvane-workspace", "{}");
    list->recent_workspaces().add(std::string(alone));
    list->recent_workspaces().add(std::string(with_project));
    // Added last, so it gets index 0, and the other two follow in reverse order of adding.
    list->recent_workspaces().add("relative.corvane-workspace");
    struct row {
        int index;
        std::string workspace_caption;
        std::string project_caption;
    };
    // In row 1 a project lies beside the workspace, so the combined command shows
    // a.corvane-project. Row 2 has none and falls back to the workspace itself. Indexes 3 and -1
    // lie outside the three entries and give empty captions.
    for (row const& r : {row{0, "relative.corvane-workspace", "relative.corvane-workspace"},
                         row{1, display_path(substring(with_project)),
                             display_path(substring(folder.path() + "/a.corvane-project"))},
                         row{2, display_path(substring(alone)), display_path(substring(alone))},
                         row{3, "", ""}, row{-1, "", ""}}) {
        EXPECT_EQ(named("open_recent_workspace").caption(index(r.index)), r.workspace_caption) << r.index;
        EXPECT_EQ(named("open_recent_project_or_workspace").caption(index(r.index)), r.project_caption) << r.index;
        // An empty expected caption stands for an invalid index, so visibility needs no column of
        // its own.
        bool const valid = !r.workspace_caption.empty();
        EXPECT_EQ(named("open_recent_workspace").is_visible(index(r.index)), valid) << r.index;
    }
}

TEST_F(workspace_commands_threads, a_recent_workspace_opens_in_an_empty_window_and_a_busy_one_gets_a_new_window) {
    // The project names its own folder, so the folder count of 1 below shows that the project was
    // really read along with the workspace, and not only its path noted.
    std::string const project = write("p.corvane-project", "{\"folders\": [{\"path\": \".\"}]}");
    std::string const workspace = write("p.corvane-workspace", "{}");
    list->recent_workspaces().add(std::string(workspace));
    edit_window* busy = list->create_window();
    busy->window()->show(true);
    busy->open_file(write("f.txt", "text\n"), 0, -1, 0);
    named("open_recent_workspace").run(index(0));
    drain();
    ASSERT_EQ(list->windows().size(), 2u);
    edit_window* opened = list->find_window_with_workspace(substring(workspace));
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, busy);
    EXPECT_EQ(opened->project_path(), project);
    EXPECT_EQ(opened->folder_list()->folder_count(), 1);
    // Asked again, the window that has it is the one.
    named("open_recent_workspace").run(index(0));
    drain();
    EXPECT_EQ(list->windows().size(), 2u);
}

TEST_F(workspace_commands_threads, open_project_or_workspace_takes_an_existing_file_and_its_workspace) {
    edit_window* w = list->create_window();
    w->window()->show(true);
    // A file that does not exist changes nothing: no workspace is set and no window is added.
    named("open_project_or_workspace").run(test_support::json(R"({"file": "/nowhere/x.corvane-project"})"));
    EXPECT_EQ(w->workspace_path(), "");
    EXPECT_EQ(list->windows().size(), 1u);
    std::string const project = write("q.corvane-project", "{}");
    value args;
    args.set_object()["file"] = value(project);
    // With new_window off, the empty window already open takes the project, so the checks below
    // look at w itself.
    args.as_object()["new_window"] = value::make_bool(false);
    named("open_project_or_workspace").run(args);
    drain();
    EXPECT_EQ(w->workspace_path(), folder.path() + "/q.corvane-workspace");
    EXPECT_EQ(w->project_path(), project);
    // The test wrote only the project, so this file was made by the command, as an empty JSON
    // object.
    EXPECT_EQ(read_back("q.corvane-workspace"), "{}");
}

TEST_F(workspace_commands_threads, missing_workspaces_leave_the_recent_list_and_a_project_gets_a_new_window) {
    std::string const kept = write("k.corvane-workspace", "{}");
    list->recent_workspaces().add(folder.path() + "/gone.corvane-workspace");
    list->recent_workspaces().add(std::string(kept));
    list->folder_history().add(folder.path() + "/gone");
    list->folder_history().add(std::string(folder.path()));
    // One run cleans both lists: the workspace and the folder named "gone" were never created and
    // are dropped, while the entries that exist stay.
    named("clear_missing_recent_projects_and_workspaces").run(value());
    EXPECT_EQ(workspaces(), strings({kept}));
    EXPECT_EQ(list->folder_history().size(), 1);

    command& for_project = named("new_window_for_project");
    // It takes a window with a project to enable the command: it is off with no window, still off
    // with an empty window, and on once a project path is set.
    EXPECT_FALSE(for_project.is_enabled(value()));
    edit_window* w = list->create_window();
    w->window()->show(true);
    EXPECT_FALSE(for_project.is_enabled(value()));
    std::string const project = write("n.corvane-project", "{}");
    w->set_project_path(project);
    EXPECT_TRUE(for_project.is_enabled(value()));
    for_project.run(value());
    ASSERT_EQ(list->windows().size(), 2u);
    // The new window gets the same project as the first one, which keeps its own, so a project may
    // be open in two windows at once.
    EXPECT_EQ(list->windows().back()->project_path(), project);
}

}  // namespace
