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

namespace {

// Checks the variables in paths by calling the expansion directly, and the folder commands by
// looking them up in the fixture's window list. Recent folders are put into the list's history and
// then asked for by index. A folder given to open_dir passes through the same expansion, becomes a
// file URI and ends in the recording backend.
class dialog_commands_threads : public window_test::application_commands_fixture {};

TEST_F(dialog_commands_threads, paths_expand_the_packages_folder_and_the_platform) {
    // The expected text names Linux outright, so it holds for a build on that platform.
    EXPECT_EQ(expand_application_variables("${packages}/User/${platform}.txt"),
              get_packages_path() + "/User/Linux.txt");
    EXPECT_EQ(expand_application_variables("plain"), "plain");
    EXPECT_EQ(expand_application_variables(""), "");
}

TEST_F(dialog_commands_threads, a_recent_folder_is_named_by_index_and_only_a_valid_one_shows) {
    std::string const older = folder.path() + "/older";
    std::string const newer = folder.path() + "/newer";
    // The last folder added gets index 0. Neither folder is created on disk, so being visible
    // depends on the index alone and not on whether the folder exists.
    list->folder_history().add(std::string(older));
    list->folder_history().add(std::string(newer));
    command& recent = named("open_recent_folder");
    struct row {
        char const* args;
        bool visible;
        std::string caption;
    };
    // An index past the end, a negative one and a missing one are treated alike: the entry is
    // hidden and its caption is empty.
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
    // Run although it is disabled, to show that the command itself does nothing without a folder.
    open_dir.run(test_support::json("{}"));
    EXPECT_TRUE(uris.opened.empty());
    // The extra "file" does not change what is opened: the URI expected below is that of the
    // folder alone.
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

}  // namespace
