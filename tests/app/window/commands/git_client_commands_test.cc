// The git client commands against a fake client that writes its working
// folder and arguments: each kind's command line, the repository's root
// opening the repository, line ranges and quotes, the setting that hides
// them, and the messages when the client is missing or fails to start.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/window/sheet_kinds/text_sheet.h"
#include "core/path_functions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/commands/command_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/platform/headless_platform.h"
#include "tests/support/log_lines.h"
#include "vcs/git_repo.h"
#include "vcs/git_repo_registry.h"
#include "vcs/merge_locator.h"

namespace {

using strings = std::vector<std::string>;

// Each entry is a line without its newline. A file that cannot be opened gives an empty list, the
// same as an empty file, so callers first wait until the file is there.
strings lines_of(std::string const& path) {
    std::ifstream in(path);
    strings out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Gives every test a real repository "r" of three committed-to-disk but untracked files, a shell
// script standing as the client, and a window whose registry already knows the repository.
// Commands are then judged by what the script wrote, not by inspecting calls.
class git_client_threads : public window_test::window_fixture {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the rest
        // would go on with a fixture that was not set up.
        if (IsSkipped()) return;
        root = folder.path() + "/r";
        ASSERT_EQ(std::system(("git init -q '" + root + "'").c_str()), 0);
        mkdir((root + "/sub").c_str(), 0700);
        // The name with a double quote exercises the escaping in search queries. Twenty rows are
        // enough for the line history test, which selects rows 10 to 12.
        for (char const* name : {"sub/a.c", "sub/q\"uote.c", "top.c"}) {
            std::string rows;
            for (int i = 0; i < 20; ++i) rows += "row " + std::to_string(i) + "\n";
            write(std::string("r/") + name, rows);
        }
        client = folder.path() + "/client";
        // Its working folder, then an argument a line; written whole at once.
        std::ofstream(client) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << out()
                              << ".part'\nmv '" << out() << ".part' '" << out() << "'\n";
        // The script's stream was a temporary, closed at the end of its statement. That matters:
        // Linux refuses to run a file that is still open for writing, and without the execute bit
        // the client would not start at all.
        chmod(client.c_str(), 0700);
        preferences->set("corvane_merge_path", value(client));

        registry = new git_repo_registry(&file_system);
        window = new_window_of(&list, &plugins, addon_factory(&make_empty_addons), registry);
        // The registry learns of the repository from a file it is asked
        // about; asking it before then would cache that there is none.
        proxy = new vcs_sheet_proxy(root + "/top.c", nullptr);
        // The watch is answered later, through the main queue. The wait below needs both halves:
        // no request pending, and a repository on the proxy. Its condition also turns the GLib
        // main context without blocking, so that sources waiting there get to run.
        registry->watch_sheet(proxy, nullptr);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] {
            g_main_context_iteration(nullptr, FALSE);
            return registry->pending_requests() == 0 && proxy->repo();
        }));
        drain();
    }
    // The sheets go first, then the window, then the watch and the registry, each user before what
    // it uses. After a skipped SetUp the proxy is null and there is nothing to unwatch. The loop
    // runs a little longer for work that was already queued.
    void TearDown() override {
        if (window) window->sheet_list()->clear();
        window = nullptr;
        if (proxy) registry->unwatch_sheet(proxy);
        registry = nullptr;
        run_loop_for(50);
    }
    std::string out() const { return folder.path() + "/ran"; }
    // What the client was started with: its folder, then its arguments.
    strings launched(char const* command, std::string const& args) {
        std::remove(out().c_str());
        EXPECT_TRUE(window->run_command(command, test_support::json(args.c_str()), nullptr)) << command;
        if (!run_until(&px_main_work_queue(), [&] { return std::ifstream(out()).good(); })) return {"never ran"};
        return lines_of(out());
    }
    // Loading goes on after open_file returns, so the buffer's rows can be relied on only once the
    // wait has ended.
    text_sheet* open(std::string const& path) {
        auto* s = dynamic_cast<text_sheet*>(window->open_file(path, -1, 0));
        EXPECT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        return s;
    }

    std::string root, client;
    SP<git_repo_registry> registry;
    // Keeps the repository known.
    SP<vcs_sheet_proxy> proxy;
    // As a member it exists before SetUp and until after TearDown, so dialogs shown at any point
    // between are recorded here.
    test_support::scripted_dialogs dialogs;
};

TEST_F(git_client_threads, each_command_passes_its_kind_s_arguments_and_folder) {
    // Opening the repository starts the client in the test's own working folder with the root as
    // its argument. The other kinds start it in the root and pass paths relative to it.
    std::string const here = current_directory();
    ASSERT_EQ(mkdir((root + "/q\"d").c_str(), 0700), 0);
    struct row {
        char const* command;
        std::string args;
        strings expected;
    };
    for (row const& r : {
             row{"corvane_merge_open_repo", R"({"paths": [")" + root + R"(/sub/a.c"]})", {here, root}},
             row{"corvane_merge_file_history", R"({"files": [")" + root + R"(/sub/a.c"]})", {root, "log", "sub/a.c"}},
             row{"corvane_merge_folder_history", R"({"paths": [")" + root + R"(/sub"]})",
                 {root, "search", "path:\"sub/**\""}},
             row{"corvane_merge_folder_history", R"({"paths": [")" + root + R"(/q\"d"]})",
                 {root, "search", "path:\"q\\\"d/**\""}},
             row{"corvane_merge_folder_history", R"({"paths": [")" + root + R"("]})", {here, root}},
             row{"corvane_merge_blame_file", R"({"files": [")" + root + R"(/top.c"]})", {root, "blame", "top.c"}},
         }) {
        EXPECT_EQ(launched(r.command, r.args), r.expected) << r.command << " " << r.args;
    }
}

TEST_F(git_client_threads, line_history_passes_the_selected_rows_one_based_with_quotes_escaped) {
    text_sheet* s = open(root + "/sub/q\"uote.c");
    TextBuffer& b = *s->buffer();
    // Rows count from zero here and from one in the client's arguments: rows 10 to 12 become
    // line:11-13.
    int64_t const from = b.storage().text_point(10, 2, true);
    int64_t const to = b.storage().text_point(12, 1, true);
    // The region runs backwards, with its caret end at row 10. The range must therefore be put in
    // order for the line history, while blame takes the caret's row and passes 11, not 13.
    s->view()->edit_selection() = SelectionSet(SelectionRegion(to, from));
    EXPECT_EQ(launched("corvane_merge_line_history", "{}"),
              (strings{root, "search", "file:\"sub/q\\\"uote.c\" line:11-13"}));
    // With no files in the arguments the commands take the active sheet's file. The path is an
    // argument of its own here, so its quote stays as it is; only the search query above needs the
    // backslash.
    EXPECT_EQ(launched("corvane_merge_blame_file", "{}"), (strings{root, "blame", "sub/q\"uote.c", "11"}))
        << "the caret's row: the end of the last region";
    EXPECT_EQ(launched("corvane_merge_file_history", "{}"), (strings{root, "log", "sub/q\"uote.c"}));
    EXPECT_EQ(launched("corvane_merge_open_repo", "{}"), (strings{current_directory(), root}));
}

TEST_F(git_client_threads, a_null_setting_hides_all_five_and_outside_a_repository_they_are_hidden) {
    // Holds both a folder and a file, so that the same arguments suit the commands that read
    // "paths" and those that read "files".
    std::string const inside = R"({"paths": [")" + root + R"(/sub"], "files": [")" + root + R"(/top.c"]})";
    // Line history is left out of this list because it takes no path: it is asked separately, with
    // a file of the repository open.
    strings const commands = {"corvane_merge_open_repo", "corvane_merge_file_history", "corvane_merge_folder_history",
                              "corvane_merge_blame_file"};
    for (std::string const& c : commands) {
        EXPECT_TRUE(window->find_command(c)->is_visible(test_support::json(inside.c_str()), nullptr)) << c;
    }
    // The temporary folder is the parent of the repository, so neither it nor a file directly in
    // it belongs to r.
    std::string const outside = R"({"paths": [")" + folder.path() + R"("], "files": [")" + folder.path() + R"(/x"]})";
    for (std::string const& c : commands) {
        EXPECT_FALSE(window->find_command(c)->is_visible(test_support::json(outside.c_str()), nullptr)) << c;
    }
    open(root + "/top.c");
    EXPECT_TRUE(window->find_command("corvane_merge_line_history")->is_visible(value(), nullptr));
    // The same arguments and the same open sheet gave visible commands just before, so the null
    // setting alone accounts for the change.
    preferences->set("corvane_merge_path", value());
    for (std::string const& c : commands) {
        EXPECT_FALSE(window->find_command(c)->is_visible(test_support::json(inside.c_str()), nullptr)) << c;
    }
    EXPECT_FALSE(window->find_command("corvane_merge_line_history")->is_visible(value(), nullptr));
}

TEST_F(git_client_threads, a_missing_client_is_explained_and_a_failed_start_logged) {
    std::string const args = R"({"paths": [")" + root + R"("]})";
    preferences->set("corvane_merge_path", value(folder.path() + "/nowhere"));
    // The command counts as run even though no client starts: the user has been told why by the
    // dialog.
    ASSERT_TRUE(window->run_command("corvane_merge_open_repo", test_support::json(args.c_str()), nullptr));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "The executable specified in \"corvane_merge_path\" does not exist. Please double-check the setting by "
              "using the menu entry Preferences > Settings.");

    std::string const not_runnable = write("not_runnable", "plain text\n");
    // The file exists, so it gets past the check for a missing client and fails only when started.
    // With no execute bit set for anyone, even root cannot run it.
    chmod(not_runnable.c_str(), 0600);
    preferences->set("corvane_merge_path", value(not_runnable));
    // Set up before the command runs, so that the line logged during the run is caught.
    test_support::log_lines log;
    ASSERT_TRUE(window->run_command("corvane_merge_open_repo", test_support::json(args.c_str()), nullptr));
    strings const failed = log.containing("Failed to start Corvane Merge: ");
    ASSERT_EQ(failed.size(), 1u);
    // The search above finds the text anywhere in a line; this makes sure that the line begins
    // with it.
    EXPECT_EQ(failed[0].rfind("Failed to start Corvane Merge: ", 0), 0u) << failed[0];

    // The rest expects that no client is found, which a machine with one installed cannot show.
    // The checks above have already been made when the test skips here.
    if (!locate_merge_executable().empty()) GTEST_SKIP() << "a client is installed here";
    preferences->set("corvane_merge_path", value(""));
    // The list still holds the dialog of the first part, and the count below is for this run
    // alone.
    dialogs.shown.clear();
    ASSERT_TRUE(window->run_command("corvane_merge_open_repo", test_support::json(args.c_str()), nullptr));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Corvane Merge Not Found");
    EXPECT_EQ(dialogs.shown[0].ok_label, "Download");
    EXPECT_EQ(dialogs.shown[0].message,
              "Corvane Merge was not found on your machine.\n\nIf you have it installed, you can enter the path to "
              "the executable in the \"corvane_merge_path\" setting.\n\nIf you don't have it installed, click the "
              "button below to open the download page.");
}

}  // namespace
