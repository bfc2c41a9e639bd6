// The commands over the recent folders and the file manager, and the
// variables their paths may hold.

#include "app/commands/dialog_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/application_paths.h"
#include "core/default_directory.h"
#include "core/path_functions.h"
#include "platform/desktop_integration/uris.h"
#include "tests/app/commands/application_commands_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"
#include "tests/platform/dialogs/scripted_dialogs.h"

namespace {

class dialog_commands_threads : public window_test::application_commands_fixture {};

TEST_F(dialog_commands_threads, paths_expand_the_packages_folder_and_the_platform) {
    EXPECT_EQ(expand_application_variables("${packages}/User/${platform}.txt"),
              get_packages_path() + "/User/Linux.txt");
    EXPECT_EQ(expand_application_variables("plain"), "plain");
    EXPECT_EQ(expand_application_variables(""), "");
}

TEST_F(dialog_commands_threads, a_recent_folder_is_named_by_index_and_only_a_valid_one_shows) {
    std::string const older = folder.path() + "/older";
    std::string const newer = folder.path() + "/newer";
    list->folder_history().add(std::string(older));
    list->folder_history().add(std::string(newer));
    command& recent = named("open_recent_folder");
    struct row {
        char const* args;
        bool visible;
        std::string caption;
    };
    for (row const& r : {row{R"({"index": 0})", true, display_path(newer)}, row{R"({"index": 1})", true, display_path(older)},
                         row{R"({"index": 2})", false, ""}, row{R"({"index": -1})", false, ""}, row{"{}", false, ""}}) {
        value const args = test_support::json(r.args);
        EXPECT_EQ(recent.is_visible(args), r.visible) << r.args;
        EXPECT_EQ(recent.caption(args), r.caption) << r.args;
    }
}

TEST_F(dialog_commands_threads, open_dir_hands_the_expanded_folder_to_the_file_manager) {
    recording_uri_backend uris;
    command& open_dir = named("open_dir");
    EXPECT_FALSE(open_dir.is_enabled(test_support::json("{}")));
    EXPECT_FALSE(open_dir.is_enabled(test_support::json(R"({"dir": ""})")));
    open_dir.run(test_support::json("{}"));
    EXPECT_TRUE(uris.opened.empty());
    value const args = test_support::json(R"({"dir": "${packages}/User", "file": "x"})");
    EXPECT_TRUE(open_dir.is_enabled(args));
    open_dir.run(args);
    // Python names the same folder as a URI.
    std::string uri = test_support::run_python("import pathlib, sys\nprint(pathlib.Path(sys.argv[1]).as_uri())\n", "",
                                               {get_packages_path() + "/User"});
    while (!uri.empty() && uri.back() == '\n') uri.pop_back();
    EXPECT_EQ(uris.opened, std::vector<std::string>{uri});
}

TEST_F(dialog_commands_threads, the_dialog_commands_have_their_captions) {
    EXPECT_EQ(named("prompt_open_file").caption(value()), "Open File");
    EXPECT_EQ(named("prompt_open_folder").caption(value()), "Open Folder");
}

TEST_F(dialog_commands_threads, the_dialogs_start_in_the_given_folder_else_the_recent_windows_else_the_programs) {
    test_support::scripted_dialogs dialogs;
    std::string const given = folder.path() + "/given";
    auto both = [&](value const& args) {
        named("prompt_open_file").run(args);
        named("prompt_open_folder").run(args);
    };
    both(test_support::json((R"({"initial_directory": ")" + given + R"("})").c_str()));
    both(value());
    edit_window* recent = list->create_window();
    ASSERT_NE(recent, nullptr);
    recent->window()->show(true);
    both(value());
    drain();
    std::vector<std::string> const folders = {given, get_default_directory(), recent->default_directory()};
    ASSERT_EQ(dialogs.shown.size(), 2 * folders.size());
    for (size_t i = 0; i < dialogs.shown.size(); ++i) {
        EXPECT_EQ(dialogs.shown[i].message, i % 2 ? "folder" : "open") << i;
        EXPECT_EQ(dialogs.shown[i].folder, folders[i / 2]) << i;
        // No parent window; several may be chosen.
        EXPECT_EQ(dialogs.shown[i].window, nullptr) << i;
        EXPECT_EQ(dialogs.shown[i].ok_label, "multiple") << i;
    }
    // Every dialog was cancelled: nothing was opened.
    EXPECT_EQ(list->windows(), std::vector<edit_window*>{recent});
    EXPECT_TRUE(recent->is_empty());
    EXPECT_TRUE(list->folder_history().empty());
}

TEST_F(dialog_commands_threads, chosen_files_open_together_in_a_new_window) {
    test_support::scripted_dialogs dialogs;
    edit_window* recent = list->create_window();
    ASSERT_NE(recent, nullptr);
    recent->window()->show(true);
    std::string const a = write("a.txt", "a\n");
    std::string const b = write("b.txt", "b\n");
    dialogs.chosen_paths.push_back({a, b});
    named("prompt_open_file").run(value());
    drain();
    ASSERT_EQ(list->windows().size(), 2u);
    edit_window* made = list->windows().back();
    EXPECT_NE(made, recent);
    EXPECT_NE(made->find_open_file(a, -1), nullptr);
    EXPECT_NE(made->find_open_file(b, -1), nullptr);
    EXPECT_TRUE(recent->is_empty());
}

TEST_F(dialog_commands_threads, each_chosen_folder_goes_to_the_empty_recent_window_else_a_new_one) {
    test_support::scripted_dialogs dialogs;
    edit_window* empty = list->create_window();
    ASSERT_NE(empty, nullptr);
    empty->window()->show(true);
    std::string const one = folder.path() + "/one";
    std::string const two = folder.path() + "/two";
    for (std::string const& f : {one, two}) ASSERT_EQ(test_support::run_command({"mkdir", f}).exit_status, 0);
    dialogs.chosen_paths.push_back({one, two});
    named("prompt_open_folder").run(value());
    drain();
    std::vector<edit_window*> const windows = list->windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], empty);
    EXPECT_EQ(list->find_window_with_folder(one), empty);
    EXPECT_EQ(list->find_window_with_folder(two), windows[1]);
    // Both are recent folders now, the last chosen first.
    EXPECT_EQ(named("open_recent_folder").caption(test_support::json(R"({"index": 0})")), display_path(two));
    EXPECT_EQ(named("open_recent_folder").caption(test_support::json(R"({"index": 1})")), display_path(one));
    // Opened again from the list, the folder goes to a new window: the
    // recent one is not empty.
    named("open_recent_folder").run(test_support::json(R"({"index": 1})"));
    ASSERT_EQ(list->windows().size(), 3u);
    EXPECT_EQ(list->find_window_with_folder(one), list->windows().back());
}

}  // namespace
