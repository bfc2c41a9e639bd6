// Sheets, folders opened through links, damaged indexes and listeners that
// leave while they are told.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/vcs/tracker/process_trace.h"
#include "tests/vcs/tracker/tracker_support.h"

namespace {

using namespace vcs_test;
using namespace zgit_test;

// Here the registry is made in SetUp and the tests send their own requests, since they differ in
// how a repository gets its users: by a sheet, a link or a plain folder. A test calls watch_sheet
// or watch_catalogue first and then wait_for_repo, which turns the loop until the request is
// answered.
class tracker_users_threads : public testing::Test {
protected:
    void SetUp() override {
        trace = trace_processes();
        make_repository(f, {"src/a.c"});
        registry = SP<git_repo_registry>(new git_repo_registry(&file_system));
    }
    void TearDown() override {
        // The registry goes first, then the work it left on the loop and the git thread, so that
        // the trace is checked when nothing can start a process any more.
        registry = nullptr;
        run_loop_for(50);
        wait_for_git_thread();
        expect_no_process_started(trace);
    }
    SP<git_repo> wait_for_repo(std::string const& path) {
        EXPECT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
        SP<git_repo> repo = registry->find_repo(path);
        if (repo) {
            // The started count is checked too, because before the first scan begins none is in
            // flight and the wait would end at once. Without a repository there is nothing to wait
            // for and null is returned.
            EXPECT_TRUE(run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }));
        }
        return repo;
    }

    std::unique_ptr<process_trace> trace;
    git_fixture f;
    default_file_system file_system{&px_main_work_queue(), 2};
    SP<git_repo_registry> registry;
    log_lines log;
};

class recording_sheet final : public git_repo_listener {
public:
    void status_updated() override { ++updates; }
    void repo_detached() override { ++detached; }
    int updates = 0;
    int detached = 0;
};

TEST_F(tracker_users_threads, a_sheet_outside_the_folders_follows_its_file_through_a_link) {
    f.symlink(f.path("r/src"), "link");
    // The proxy gets a plain pointer to the sheet. Declared first, the sheet is destroyed after
    // the test's reference to the proxy.
    recording_sheet sheet;
    SP<vcs_sheet_proxy> const proxy(new vcs_sheet_proxy(f.path("link/a.c"), &sheet));
    std::string alias = "unset", real = "unset";
    registry->watch_sheet(proxy, [&](std::string const& a, std::string const& r) { alias = a, real = r; });
    SP<git_repo> const repo = wait_for_repo(f.path("link/a.c"));
    ASSERT_TRUE(repo);
    // The link is resolved for the sheet's folder: "link" is reported as the alias of "r/src", so
    // link/a.c is found as src/a.c in r although its path is not below r.
    EXPECT_EQ(alias, f.path("link"));
    EXPECT_EQ(real, f.path("r/src"));
    EXPECT_EQ(proxy->repo(), repo);
    EXPECT_TRUE(log.has("git: tracking working dir " + f.path("r")));
    EXPECT_EQ(repo->file_status(f.path("r/src/a.c")), 0u);

    f.append("r/src/a.c", "x\n");
    repo->rescan();
    ASSERT_TRUE(run_loop_until([&] { return proxy->status() == git_status::modified; }));
    EXPECT_GE(sheet.updates, 1);
    registry->unwatch_sheet(proxy);
    // The sheet was the repository's single user, as no folder is open in this test. Unwatching it
    // therefore releases the repository at once, without a turn of the loop.
    EXPECT_FALSE(repo->has_users());
    EXPECT_EQ(proxy->repo(), nullptr);
}

TEST_F(tracker_users_threads, a_closed_sheet_is_not_bound) {
    SP<vcs_sheet_proxy> proxy(new vcs_sheet_proxy(f.path("r/tracked.c"), nullptr));
    registry->watch_sheet(proxy, nullptr);
    // Drops the test's reference before the loop has turned. The waiting request must not keep the
    // sheet alive, so by the time it is answered there is nothing to bind and no repository gets
    // tracked.
    proxy = nullptr;
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    EXPECT_EQ(log.count_starting("git: tracking working dir "), 0u);
}

TEST_F(tracker_users_threads, a_folder_opened_through_a_link_gets_its_rows_redrawn) {
    f.symlink(f.path("r"), "alias");
    open_folder const folder = open_catalogue(&file_system, f.path("alias"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("alias"), true, true);
    SP<git_repo> const repo = wait_for_repo(f.path("alias"));
    ASSERT_TRUE(repo);
    // The repository is known by its real path and the link is kept as an alias. Paths under
    // either one lead to the same relative path, as the checks below show for alias/src/a.c.
    EXPECT_EQ(repo->working_dir(), f.path("r"));
    EXPECT_TRUE(repo->has_alias(f.path("alias")));
    EXPECT_EQ(repo->relative_path(f.path("alias/src/a.c")), "src/a.c");
    f.append("r/src/a.c", "x\n");
    repo->rescan();
    // The row may be told of the file before the change's own scan is in.
    ASSERT_TRUE(run_loop_until([&] {
        return repo->file_status(f.path("alias/src/a.c")) == git_status::modified &&
               folder.source->saw_file(f.path("alias/src/a.c"));
    }));
    EXPECT_EQ(repo->folder_status(f.path("alias/src")), git_status::modified);
    EXPECT_EQ(repo->folder_status(f.path("alias")), git_status::modified);
    EXPECT_EQ(repo->folder_status(f.path("elsewhere")), 0u) << "a folder outside the tree and its aliases";
    EXPECT_EQ(repo->relative_path(f.path("elsewhere/a.c")), "");
    EXPECT_EQ(repo->check_invariants(), "");
    // The link's path is the one the folder was watched with. The folder was the only user, so the
    // repository has none left.
    registry->unwatch_catalogue_alias(folder.folder.get(), f.path("alias"));
    EXPECT_FALSE(repo->has_users());
}

TEST_F(tracker_users_threads, a_damaged_index_keeps_the_badges_and_logs_once) {
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    // Appended ahead of the wait, so that the badge is already set when the index is damaged. The
    // test needs a status that could be lost.
    f.append("r/tracked.c", "x\n");
    SP<git_repo> const repo = wait_for_repo(f.path("r"));
    ASSERT_TRUE(repo);
    ASSERT_EQ(repo->file_status(f.path("r/tracked.c")), git_status::modified);
    // A git index has a 12-byte header and ends in a checksum of 20 bytes or more, so a file of 20
    // bytes cannot be a complete one.
    std::filesystem::resize_file(f.path("r/.git/index"), 20);
    // The second round scans the same damaged index again: the badge must survive once more, and
    // the error must not be logged a second time.
    for (int i = 0; i < 2; ++i) {
        uint64_t const scans = repo->scans_started();
        repo->rescan();
        // Waits for a scan newer than the one counted above to finish. Checking just that none is
        // in flight could pass before the rescan has started.
        ASSERT_TRUE(run_loop_until([&] { return repo->scans_started() > scans && !repo->scan_in_flight(); }));
        EXPECT_EQ(repo->file_status(f.path("r/tracked.c")), git_status::modified);
    }
    EXPECT_EQ(log.count_starting("git: unable to read the index of "), 1u);
    std::filesystem::remove(f.path("r/.git/index"));
    // Builds a new index from the commit, without the file times and sizes that git keeps in it.
    // The scan has to compare contents to find tracked.c clean again.
    f.git_ok("r", {"read-tree", "HEAD"});
    f.write("r/tracked.c", "one\n");
    repo->rescan();
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(f.path("r/tracked.c")) == 0; }));
}

// Removes itself, and the next listener, while it is told.
class leaving_listener final : public git_repo_listener {
public:
    leaving_listener(git_repo* repo, int* told) : repo(repo), told(told) {}
    void status_updated() override {
        ++*told;
        // The call comes from inside the repository's walk over its listeners, so the list changes
        // under that walk.
        repo->remove_listener(this);
    }
    git_repo* repo;
    int* told;
};

TEST_F(tracker_users_threads, a_listener_leaving_while_told_does_not_skip_the_next) {
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    SP<git_repo> const repo = wait_for_repo(f.path("r"));
    ASSERT_TRUE(repo);
    int told = 0;
    leaving_listener first(repo.get(), &told);
    recording_repo_listener second;
    repo->add_listener(&first);
    // Added after the first, so it follows it in the list. If the walk went by position, removing
    // the first would move this one into the place already passed, and it would miss the update.
    repo->add_listener(&second);
    f.append("r/tracked.c", "x\n");
    repo->rescan();
    ASSERT_TRUE(run_loop_until([&] { return second.updates > 0; }));
    // Told once: the update that reached it was its last, as it left the list during that call.
    EXPECT_EQ(told, 1);
    repo->remove_listener(&second);
}

class status_counter final : public vcs_change_listener {
public:
    void repositories_changed() override {}
    void status_changed() override { ++statuses; }
    int statuses = 0;
};

TEST_F(tracker_users_threads, new_ignore_rules_refresh_each_folder_once_and_tell_the_registry) {
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    SP<git_repo> const repo = wait_for_repo(f.path("r"));
    ASSERT_TRUE(repo);
    status_counter counter;
    registry->add_listener(&counter);
    // Read after the first scan, so the refresh made when the folder was bound is not counted.
    int const refreshes = folder.source->refreshes;
    f.write("r/.gitignore", "build/\n");
    f.write("r/build/out.o", "o\n");
    repo->rescan();
    // An update of the first scan may still come first on a slow run.
    ASSERT_TRUE(run_loop_until([&] {
        return repo->folder_status(f.path("r/build")) == git_status::ignored && !repo->scan_in_flight() &&
               !repo->scan_timer_pending();
    }));
    // Gives a second refresh time to arrive. The exact count below would otherwise pass too early.
    run_loop_for(50);
    EXPECT_EQ(folder.source->refreshes, refreshes + 1);
    EXPECT_GE(counter.statuses, 1);
    // The rule names just the folder, so a file inside has to take its status from the ignored
    // folder above it.
    EXPECT_EQ(repo->file_status(f.path("r/build/out.o")), git_status::ignored);
    // The registry belongs to the fixture and outlives this local counter, so it must not keep a
    // pointer to it.
    registry->remove_listener(&counter);
}

TEST_F(tracker_users_threads, a_linked_worktree_is_tracked_with_its_common_folder) {
    // In a linked worktree .git is a file that leads to a folder inside r/.git. HEAD and the index
    // are kept there, while branches and objects stay in r/.git.
    f.git_ok("r", {"worktree", "add", "-q", "-b", "side", f.path("wt")});
    open_folder const folder = open_catalogue(&file_system, f.path("wt"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("wt"), true, false);
    SP<git_repo> const repo = wait_for_repo(f.path("wt"));
    ASSERT_TRUE(repo);
    EXPECT_EQ(repo->working_dir(), f.path("wt"));
    EXPECT_EQ(head_display_text(repo->head()), "side");
    f.append("wt/tracked.c", "x\n");
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(f.path("wt/tracked.c")) == git_status::modified; }));
    // A commit moves HEAD's commit through the worktree's own git folder and
    // the common one.
    f.git_ok("wt", {"commit", "-q", "-am", "side"});
    std::string const head = trimmed(f.git_ok("wt", {"rev-parse", "HEAD"}));
    ASSERT_TRUE(run_loop_until([&] { return zgit::oid_to_hex(repo->head_commit_id()) == head; }));
    // Checked without another wait, so the new head and the cleared badge have to arrive together.
    EXPECT_EQ(repo->file_status(f.path("wt/tracked.c")), 0u);
}

TEST_F(tracker_users_threads, a_sheet_only_repository_is_untracked_when_its_git_folder_goes) {
    SP<vcs_sheet_proxy> const proxy(new vcs_sheet_proxy(f.path("r/tracked.c"), nullptr));
    registry->watch_sheet(proxy, nullptr);
    SP<git_repo> const repo = wait_for_repo(f.path("r/tracked.c"));
    ASSERT_TRUE(repo);
    // No folder is open and rescan is not called, so the sheet's binding alone must be enough for
    // the loss of the git folder to be noticed.
    std::filesystem::remove_all(f.path("r/.git"));
    ASSERT_TRUE(run_loop_until([&] { return log.has("git: untracking working dir " + f.path("r")); }));
    // The test did not unwatch the sheet: the untracking itself has to clear the proxy's
    // repository.
    EXPECT_EQ(proxy->repo(), nullptr);
    EXPECT_FALSE(repo->has_users());
}

}  // namespace
