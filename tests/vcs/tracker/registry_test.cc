// What the registry decides without a scan: settings, listeners, closed
// folders and the separate client's configuration source.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/vcs/tracker/process_trace.h"
#include "tests/vcs/tracker/tracker_support.h"

namespace {

using namespace vcs_test;
using namespace zgit_test;

// Counts calls only, so a test can tell a notification sent twice from one sent once.
class counting_listener final : public vcs_change_listener {
public:
    void repositories_changed() override { ++changes; }
    void status_changed() override { ++statuses; }
    int changes = 0;
    int statuses = 0;
};

// Removes itself when first told.
class leaving_listener final : public vcs_change_listener {
public:
    explicit leaving_listener(git_repo_registry* registry) : registry(registry) {}
    void repositories_changed() override {
        ++changes;
        // Leaves the list while the registry is still going through it, which is the case that
        // could make the next listener be passed over.
        registry->remove_listener(this);
    }
    // Not owned; the registry has to outlive the call that removes this listener.
    git_repo_registry* registry;
    int changes = 0;
};

// Runs every test under a trace when strace is installed. Tests hold their registry in a local
// variable, so it has been released by the time TearDown waits for the git thread.
class registry_threads : public testing::Test {
protected:
    void SetUp() override {
        // The trace starts before the repository is made, so it also records git's own processes;
        // these are left out later because the test's thread started them.
        trace = trace_processes();
        make_repository(f);
    }
    void TearDown() override {
        run_loop_for(50);
        // Has to come before the fixture is destroyed, because a scan still finishing reads the
        // environment that the fixture restores.
        wait_for_git_thread();
        expect_no_process_started(trace);
    }

    std::unique_ptr<process_trace> trace;
    git_fixture f;
    default_file_system file_system{&px_main_work_queue(), 2};
    log_lines log;
};

// Both ways in, a side-bar folder and an open sheet, are tried with the setting off, and neither
// may queue a request or start the git thread.
TEST_F(registry_threads, without_show_git_status_nothing_is_queued) {
    SP<git_repo_registry> const registry(new git_repo_registry(&file_system, false));
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    registry->watch_sheet(SP<vcs_sheet_proxy>(new vcs_sheet_proxy(f.path("r/tracked.c"), nullptr)), nullptr);
    // There is no event to wait for when nothing should happen, so the loop simply runs for a
    // while before the checks.
    run_loop_for(100);
    EXPECT_EQ(registry->pending_requests(), 0);
    EXPECT_FALSE(registry->git_thread_started());
    EXPECT_FALSE(registry->find_repo(f.path("r/tracked.c")));
}

// The leaving listener is added first, so its removal happens just before the second one's turn.
// Tracking takes the counts to 1 and 1; untracking then takes them to 1 and 2, as the first has
// gone.
TEST_F(registry_threads, listeners_hear_of_tracking_and_one_leaving_skips_nobody) {
    SP<git_repo_registry> const registry(new git_repo_registry(&file_system));
    leaving_listener first(registry.get());
    counting_listener second;
    registry->add_listener(&first);
    registry->add_listener(&second);
    // A working directory never tracked: nothing, nobody told.
    registry->untrack_working_dir(f.path("r"), false);
    EXPECT_EQ(second.changes, 0);
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 1);
    registry->untrack_working_dir(f.path("r"), false);
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 2);
    registry->notify_status_changed();
    ASSERT_TRUE(run_loop_until([&] { return second.statuses == 1; }));
    // The listener is a local declared after the registry and so is destroyed before it; the
    // registry must not keep a pointer to it.
    registry->remove_listener(&second);
}

TEST_F(registry_threads, a_folder_closed_before_the_answer_is_not_bound) {
    SP<git_repo_registry> const registry(new git_repo_registry(&file_system));
    {
        // The folder lives only in this inner block. It is gone before the loop runs, so the
        // answer to its request finds no catalogue to bind to.
        open_folder const folder = open_catalogue(&file_system, f.path("r"));
        registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    }
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    EXPECT_EQ(log.count_starting("git: tracking working dir "), 0u);
    EXPECT_FALSE(registry->find_repo(f.path("r/tracked.c")));
}

TEST_F(registry_threads, the_separate_clients_preferences_name_the_git_configuration) {
    f.write("client/corvane_merge", "#!/bin/sh\n");
    // The Data folder beside the executable makes this the preferences file that is read. Its text
    // has a comment and a trailing comma, which strict JSON forbids, so the reader must accept
    // both.
    f.write("client/Data/Packages/User/Preferences.corvane-settings",
            "// the client's settings\n{\n\t\"git_binary\": \"" + f.path("custom/git") + "\",\n}\n");
    SP<git_repo_registry> const registry(new git_repo_registry(&file_system));
    // Set before the first folder is watched, because the configuration source is settled then and
    // not looked up again.
    registry->set_merge_path(f.path("client/corvane_merge"));
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    EXPECT_TRUE(log.has("git: located Corvane Merge installed at " + f.path("client")));
    EXPECT_TRUE(log.has("git: using configuration from " + f.path("custom/git")));
    // The source is settled once for the registry's life.
    open_folder const again = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(again.folder, again.source, f.path("r"), true, false);
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    // Two folders were watched, yet the line was logged once.
    EXPECT_EQ(log.count_starting("git: using configuration from "), 1u);
    EXPECT_TRUE(registry->find_repo(f.path("r/tracked.c")));
}

// Here the value is a word and not a path: the log must name the system install and not a file
// called "system".
TEST_F(registry_threads, system_in_the_preferences_means_the_system_git) {
    f.write("client/corvane_merge", "#!/bin/sh\n");
    f.write("client/Data/Packages/User/Preferences.corvane-settings", "{\"git_binary\": \"system\"}");
    SP<git_repo_registry> const registry(new git_repo_registry(&file_system));
    registry->set_merge_path(f.path("client/corvane_merge"));
    EXPECT_EQ(registry->merge_path(), f.path("client/corvane_merge"));
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    EXPECT_TRUE(log.has("git: using configuration from system git install"));
}

}  // namespace
