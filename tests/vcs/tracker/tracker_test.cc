// The registry, its repositories and their updates on the real loop, with
// git making the repositories and telling the status they must reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/vcs/tracker/process_trace.h"
#include "tests/vcs/tracker/tracker_support.h"

namespace {

// Registered during static initialization, before main runs the tests, so the platform is set up
// ahead of the first one. googletest takes ownership of the environment and deletes it. The
// variable exists just to make the call happen.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

using namespace vcs_test;
using namespace zgit_test;

// Each test gets its own git folder tree, file system and log. The test thread is also the main
// loop: nothing posted to it is delivered until a test calls run_loop_until or run_loop_for, so a
// test can make several changes in a row before the tracker reacts on this thread.
class tracker_threads : public testing::Test {
protected:
    void SetUp() override {
        // Started before any registry exists, so the check in TearDown covers the tracker's whole
        // life in the test.
        trace = trace_processes();
        make_repository(f, {"src/deep/a.c"});
    }
    void TearDown() override {
        // The order matters: letting go of the registry can leave work on the loop and on the git
        // thread, so both are drained before the trace is judged. A check made earlier could miss
        // a process started by that late work.
        registry = nullptr;
        run_loop_for(50);
        wait_for_git_thread();
        expect_no_process_started(trace);
    }
    // A second call in one test replaces the fixture's registry, and the old one loses this
    // reference. The log is shared, so lines from the earlier registry still count in later
    // checks.
    SP<git_repo_registry> make_registry(bool allow_home = false) {
        registry = SP<git_repo_registry>(new git_repo_registry(&file_system, true, allow_home));
        return registry;
    }
    // Opens the folder, asks the registry to track it and waits for the
    // first applied update.
    SP<git_repo> track(open_folder const& folder, std::string const& path) {
        registry->watch_catalogue(folder.folder, folder.source, path, true, false);
        // Requests are answered through the loop, so a lookup made before none is pending could
        // miss a repository that is about to be tracked. A path without a repository also ends the
        // wait, and track then returns null.
        EXPECT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
        SP<git_repo> repo = registry->find_repo(path);
        if (!repo) return nullptr;
        // Both halves are needed. Before the first scan starts none is in flight either, so the
        // second half alone would be true too early.
        EXPECT_TRUE(run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }));
        return repo;
    }
    // A pending timer means a scan is still to come although none runs yet, so both must be clear.
    // A file event that has not reached the repository sets neither, which is why tests that count
    // scans also run the loop for a while afterwards.
    void wait_idle(SP<git_repo> const& repo) {
        EXPECT_TRUE(run_loop_until([&] { return !repo->scan_in_flight() && !repo->scan_timer_pending(); }));
    }

    std::unique_ptr<process_trace> trace;
    git_fixture f;
    // The registry is given this object's address. Members are destroyed in reverse order, so
    // declaring it before the registry keeps it alive until the fixture's last reference to the
    // registry is gone.
    default_file_system file_system{&px_main_work_queue(), 2};
    SP<git_repo_registry> registry;
    log_lines log;
};

TEST_F(tracker_threads, an_append_marks_the_file_and_its_folders_modified) {
    make_registry();
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    EXPECT_TRUE(log.has("git: tracking working dir " + f.path("r")));
    EXPECT_TRUE(log.has("git: using configuration from system git install"));
    recording_repo_listener listener;
    // Added after the first update was applied, so the counts it records come from the appends
    // below.
    repo->add_listener(&listener);
    EXPECT_EQ(repo->file_status(f.path("r/tracked.c")), 0u);
    EXPECT_EQ(head_display_text(repo->head()), "main");
    EXPECT_GE(folder.source->refreshes, 1) << "binding refreshes the folder's tree";

    auto const before = std::chrono::steady_clock::now();
    f.append("r/tracked.c", "x\n");
    f.append("r/src/deep/a.c", "x\n");
    // The wait is for the second file, and the checks on tracked.c and the folders do not wait
    // again. They rely on both appends, made without turning the loop in between, arriving in one
    // update.
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(f.path("r/src/deep/a.c")) == git_status::modified; }));
    auto const took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(repo->file_status(f.path("r/tracked.c")), git_status::modified);
    EXPECT_EQ(repo->folder_status(f.path("r/src")), git_status::modified);
    EXPECT_EQ(repo->folder_status(f.path("r")), git_status::modified);
    // Counts are of files, not of folders: src/deep, src and the root show the status too, yet the
    // total stays at the two files appended to.
    EXPECT_EQ(repo->counts().modified, 2u);
    EXPECT_EQ(repo->counts().changed, 2u);
    EXPECT_EQ(listener.counts.modified, 2u);
    EXPECT_GE(listener.updates, 1);
    EXPECT_LT(took, std::chrono::seconds(3)) << "a change reaches the rows after the watch and scan delays";
    // The changed rows and their folders redraw.
    EXPECT_TRUE(folder.source->saw_file(f.path("r/src/deep/a.c")));
    EXPECT_TRUE(folder.source->saw_dir(f.path("r/src/deep")));
    EXPECT_TRUE(folder.source->saw_dir(f.path("r/src")));
    EXPECT_EQ(repo->check_invariants(), "");
    EXPECT_EQ(registry->check_invariants(), "");
    // The limit is in microseconds, so 50000 is 50 ms for the longest single piece of applying an
    // update on the loop.
    EXPECT_LE(repo->longest_apply_slice_us(), 50000) << "each slice stays short";
    // The listener is a local declared after repo and is destroyed before it, so it has to leave
    // the repository's list first.
    repo->remove_listener(&listener);
}

TEST_F(tracker_threads, a_burst_of_writes_gives_one_scan_and_an_event_during_a_scan_one_more) {
    make_registry();
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    // Scans left over from tracking must be finished before the counter is read, or they would be
    // added to the burst's.
    wait_idle(repo);
    uint64_t const first = repo->scans_started();
    for (int i = 0; i < 50; ++i) f.append("r/tracked.c", "x\n");
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(f.path("r/tracked.c")) == git_status::modified; }));
    // The badge is right after the first scan, so a needless second one would go unseen without
    // this extra time for it to start.
    run_loop_for(600);
    EXPECT_EQ(repo->scans_started(), first + 1);
    EXPECT_EQ(repo->last_scan_options(), 18u) << "only the work tree changed";

    // Changes noted while a scan runs start exactly one scan after it.
    f.append("r/src/deep/a.c", "x\n");
    // Returns on the turn that finds the scan running, so both rescan calls below land while it is
    // in flight. Otherwise they could be merged into that scan and the count would come out lower.
    ASSERT_TRUE(run_loop_until([&] { return repo->scan_in_flight(); }));
    repo->rescan();
    repo->rescan();
    wait_idle(repo);
    run_loop_for(400);
    // Counted from first: one scan for the burst of 50 writes, one for the append to a.c, and one
    // for the two rescan calls together, which makes three.
    EXPECT_EQ(repo->scans_started(), first + 3);
    EXPECT_EQ(repo->last_scan_options(), 19u);
}

TEST_F(tracker_threads, removing_the_git_folder_untracks_the_working_dir) {
    make_registry();
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    recording_repo_listener listener;
    repo->add_listener(&listener);
    // Read after tracking, since binding refreshes the folder as well. The later comparison then
    // shows a refresh that belongs to the untracking.
    int const refreshes = folder.source->refreshes;
    std::filesystem::remove_all(f.path("r/.git"));
    ASSERT_TRUE(run_loop_until([&] { return log.has("git: untracking working dir " + f.path("r")); }));
    EXPECT_EQ(listener.detached, 1);
    EXPECT_GT(folder.source->refreshes, refreshes);
    // The work tree files are still on disk and the folder is still open, so this shows that the
    // lookup follows the tracked state and not the mere existence of the path.
    EXPECT_FALSE(registry->find_repo(f.path("r/tracked.c")));
    // The test's own reference keeps the object alive after untracking, so it can still be asked.
    // Having no users means that no folder or sheet is bound to it, not that it is destroyed.
    EXPECT_FALSE(repo->has_users());
    EXPECT_EQ(registry->check_invariants(), "");
}

TEST_F(tracker_threads, a_repository_at_home_is_refused_once_unless_allowed) {
    // This must hold before anything is written: it proves that the tracker sees the fixture's
    // folder as home. An ASSERT ends the test here if it does not, before a repository is made.
    ASSERT_EQ(home_dir(), git_fixture::home());
    init_repo(f, git_fixture::home());
    f.write(git_fixture::home("h.c"), "h\n");
    make_registry();
    open_folder const one = open_catalogue(&file_system, git_fixture::home());
    registry->watch_catalogue(one.folder, one.source, git_fixture::home(), true, false);
    // The same request is made twice before the loop turns, to show that the refusal is logged
    // once for the path and not once for each request.
    registry->watch_catalogue(one.folder, one.source, git_fixture::home(), true, false);
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    EXPECT_FALSE(registry->find_repo(git_fixture::home("h.c")));
    EXPECT_EQ(log.count_starting("git: ignoring working dir "), 1u);
    EXPECT_TRUE(log.has("git: ignoring working dir " + git_fixture::home()));

    // The folder opened for the first registry is used again with one that allows home, so the
    // setting is what changes the outcome.
    make_registry(true);
    SP<git_repo> const repo = track(one, git_fixture::home());
    ASSERT_TRUE(repo);
    EXPECT_EQ(repo->file_status(git_fixture::home("h.c")), git_status::untracked);
    // Still one, because the log keeps the first registry's line. A refusal by the second would
    // have made it two.
    EXPECT_EQ(log.count_starting("git: ignoring working dir "), 1u);
}

TEST_F(tracker_threads, a_path_asked_before_its_repository_was_tracked_is_found_later) {
    make_registry();
    f.mkdir("plain/inner");
    open_folder const outside = open_catalogue(&file_system, f.path("plain"));
    SP<git_repo> const none = track(outside, f.path("plain"));
    EXPECT_FALSE(none);
    EXPECT_EQ(registry->paths_without_repository().count(f.path("plain")), 1u);
    // Asked while r has a repository on disk that no one has asked to track. The failed answers
    // for this file and folder must not be remembered, as the same two paths are looked up again
    // after tracking.
    EXPECT_FALSE(registry->find_repo(f.path("r/src/deep/a.c")));
    EXPECT_FALSE(registry->find_repo(f.path("r/src")));
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    EXPECT_EQ(registry->find_repo(f.path("r/src/deep/a.c")), repo);
    EXPECT_EQ(registry->find_repo(f.path("r/src")), repo);
    // Tracking r must not change the answer for a path outside it, so the lookup by parent folders
    // has to stop at the right roots.
    EXPECT_FALSE(registry->find_repo(f.path("plain/inner")));
    EXPECT_EQ(registry->check_invariants(), "");
    // Closing the plain folder only forgets that it had no repository.
    registry->unwatch_catalogue(outside.folder.get(), "");
    EXPECT_EQ(registry->paths_without_repository().count(f.path("plain")), 0u);
}

TEST_F(tracker_threads, a_second_folder_of_one_repository_logs_nothing_and_closing_both_untracks) {
    make_registry();
    open_folder const whole = open_catalogue(&file_system, f.path("r"));
    open_folder const part = open_catalogue(&file_system, f.path("r/src"));
    SP<git_repo> const repo = track(whole, f.path("r"));
    ASSERT_TRUE(repo);
    // The inner folder leads to the same object, not to a second repository with its own scans.
    // The log count on the next line confirms that tracking began once.
    EXPECT_EQ(track(part, f.path("r/src")), repo);
    EXPECT_EQ(log.count_starting("git: tracking working dir "), 1u);
    EXPECT_EQ(repo->catalogue_count(), 2u);
    EXPECT_EQ(repo->check_invariants(), "");
    // The inner folder's rows redraw though the outer walk passed them.
    f.append("r/src/deep/a.c", "x\n");
    // Each folder hears of the change on its own turn.
    EXPECT_TRUE(run_loop_until([&] {
        return part.source->saw_file(f.path("r/src/deep/a.c")) && whole.source->saw_file(f.path("r/src/deep/a.c"));
    }));
    // When the wait above times out, these two checks tell which of the folders missed the change.
    EXPECT_TRUE(part.source->saw_file(f.path("r/src/deep/a.c")));
    EXPECT_TRUE(whole.source->saw_file(f.path("r/src/deep/a.c")));
    registry->unwatch_catalogue(part.folder.get(), "");
    EXPECT_EQ(repo->catalogue_count(), 1u);
    // The first close left one folder bound and the repository tracked. This one removes the last
    // user, and the checks that follow do not turn the loop, so untracking and its log line have
    // to happen within the call.
    registry->unwatch_catalogue(whole.folder.get(), "");
    EXPECT_FALSE(repo->has_users());
    EXPECT_TRUE(log.has("git: untracking working dir " + f.path("r")));
}

TEST_F(tracker_threads, an_update_of_many_files_tells_each_file_once_and_each_folder_once_a_batch) {
    std::vector<std::string> made;
    // The three loops give 120 + 60 + 30 = 210 files at three depths, so src/deep, src and the
    // root each have many changed rows beneath them.
    for (int i = 0; i < 120; ++i) made.push_back("src/deep/n" + std::to_string(i) + ".c");
    for (int i = 0; i < 60; ++i) made.push_back("src/m" + std::to_string(i) + ".c");
    for (int i = 0; i < 30; ++i) made.push_back("top" + std::to_string(i) + ".c");
    for (std::string const& file : made) f.write("r/" + file, "one\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "many"});
    make_registry();
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    wait_idle(repo);
    recording_source const& seen = *folder.source;
    // The source appends to its lists, so the earlier sizes mark where this update's entries
    // begin. What tracking itself reported is left out below.
    size_t const files_before = seen.files.size(), dirs_before = seen.dirs.size();
    int const batches_before = seen.batches;

    for (std::string const& file : made) f.append("r/" + file, "two\n");
    repo->rescan();
    ASSERT_TRUE(run_loop_until([&] { return repo->counts().modified == made.size() && !repo->scan_in_flight(); }));

    // git names the files that changed; each row redraws once.
    std::vector<std::string> expected;
    // Without --no-optional-locks, git status may refresh the index and write it back, which would
    // touch the git folder being tracked in the middle of the test.
    std::istringstream listed(f.git_ok("r", {"--no-optional-locks", "status", "--porcelain", "--untracked-files=no"}));
    // A porcelain line has two status letters and a space before the path: " M src/m0.c" becomes
    // "src/m0.c" from the fourth character on, and then the full path that the source records.
    for (std::string line; std::getline(listed, line);) expected.push_back(f.path("r/" + line.substr(3)));
    std::vector<std::string> told(seen.files.begin() + long(files_before), seen.files.end());
    std::sort(expected.begin(), expected.end());
    std::sort(told.begin(), told.end());
    // Both lists are sorted but not made unique, so a file told twice makes the lists differ just
    // as a missing one does.
    EXPECT_EQ(told, expected);
    // Every folder above them redraws, but not once per file.
    int const batches = seen.batches - batches_before;
    std::vector<std::string> const dirs(seen.dirs.begin() + long(dirs_before), seen.dirs.end());
    for (std::string const& dir : {f.path("r/src/deep"), f.path("r/src"), f.path("r")}) {
        long const times = std::count(dirs.begin(), dirs.end(), dir);
        EXPECT_GE(times, 1) << dir;
        // The root lies above all 210 changed files. Telling it once per file would give 210
        // entries, while once per batch gives at most the number of batches.
        EXPECT_LE(times, batches) << dir << " told in " << batches << " batches";
    }
}

TEST_F(tracker_threads, a_submodule_opened_inside_its_parent_folder_is_marked) {
    init_repo(f, "sub");
    f.write("sub/s.c", "s\n");
    f.git_ok("sub", {"add", "-A"});
    f.git_ok("sub", {"commit", "-q", "-m", "s"});
    // Newer git refuses to clone a submodule from a local path unless the file protocol is
    // allowed. Passing it with -c limits the permission to this one command.
    f.git_ok("r", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("sub"), "mod"});
    f.git_ok("r", {"commit", "-q", "-m", "mod"});
    make_registry();
    open_folder const outer = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const parent = track(outer, f.path("r"));
    ASSERT_TRUE(parent);
    open_folder const inner = open_catalogue(&file_system, f.path("r/mod"));
    SP<git_repo> const sub = track(inner, f.path("r/mod"));
    ASSERT_TRUE(sub);
    EXPECT_NE(sub, parent);
    EXPECT_TRUE(sub->is_submodule);
    EXPECT_FALSE(parent->is_submodule);
    // The path lies inside both working dirs, and the innermost repository has to win. The next
    // check shows that the parent keeps the files that are its own.
    EXPECT_EQ(registry->find_repo(f.path("r/mod/s.c")), sub);
    EXPECT_EQ(registry->find_repo(f.path("r/tracked.c")), parent);
}

TEST_F(tracker_threads, diff_bases_are_the_index_and_head_blobs) {
    make_registry();
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    f.write("r/tracked.c", "staged\n");
    f.git_ok("r", {"add", "tracked.c"});
    // The file now differs in all three places: HEAD has the first commit's text, the index has
    // "staged" and the work tree has "staged" followed by "working". A base taken from the wrong
    // place cannot match by chance.
    f.append("r/tracked.c", "working\n");
    repo->rescan();
    wait_idle(repo);
    // For rev-parse, ":tracked.c" names the blob in the index and "HEAD:tracked.c" the one in the
    // commit's tree, so git itself supplies both expected ids.
    std::string const index_hex = trimmed(f.git_ok("r", {"rev-parse", ":tracked.c"}));
    std::string const head_hex = trimmed(f.git_ok("r", {"rev-parse", "HEAD:tracked.c"}));
    // The answers come later through callbacks. A found id turns into non-empty hex, which shows
    // that it came, but the absent file needs a marker of its own to tell a zero id from no answer
    // yet.
    std::string index_id, head_id, missing_id = "unset", blob;
    repo->index_blob_id("tracked.c", [&](zgit::oid const& id) { index_id = zgit::oid_to_hex(id); });
    repo->tree_blob_id("tracked.c", repo->head_commit_id(), [&](zgit::oid const& id) { head_id = zgit::oid_to_hex(id); });
    // An absent path must still be answered, with a zero id. Were the callback not called, the
    // wait below would time out.
    repo->tree_blob_id("absent.c", repo->head_commit_id(), [&](zgit::oid const& id) { missing_id = id.is_zero() ? "" : "found"; });
    ASSERT_TRUE(run_loop_until([&] { return !index_id.empty() && !head_id.empty() && missing_id != "unset"; }));
    EXPECT_EQ(index_id, index_hex);
    EXPECT_EQ(head_id, head_hex);
    EXPECT_EQ(missing_id, "");
    std::atomic<bool> read{false};
    repo->read_blob(zgit::parse_oid(index_hex), [&](zgit::object_result&& r) {
        // On a failed read or another object type the blob stays as it was, and the final
        // comparison reports it. The flag is set in either case, so the wait still ends.
        if (r.ok() && r.value().type == zgit::object_type::blob)
            blob.assign(r.value().content->data(), r.value().content->size());
        // Set after the blob is filled. The atomic store makes the text visible to the loop's
        // thread even if the callback runs on another one.
        read = true;
    });
    ASSERT_TRUE(run_loop_until([&] { return read.load(); }));
    run_loop_for(20);
    EXPECT_EQ(blob, "staged\n");
}

TEST_F(tracker_threads, rescan_all_scans_each_tracked_repository_once) {
    init_repo(f, "r2");
    f.write("r2/b.c", "b\n");
    f.git_ok("r2", {"add", "-A"});
    f.git_ok("r2", {"commit", "-q", "-m", "one"});
    make_registry();
    open_folder const whole = open_catalogue(&file_system, f.path("r"));
    open_folder const part = open_catalogue(&file_system, f.path("r/src"));
    open_folder const other = open_catalogue(&file_system, f.path("r2"));
    SP<git_repo> const repo = track(whole, f.path("r"));
    ASSERT_TRUE(repo);
    EXPECT_EQ(track(part, f.path("r/src")), repo);
    SP<git_repo> const repo2 = track(other, f.path("r2"));
    ASSERT_TRUE(repo2);
    // Both repositories must be at rest before either counter is read, so that each increase below
    // comes from rescan_all.
    wait_idle(repo);
    wait_idle(repo2);
    uint64_t const scans = repo->scans_started();
    uint64_t const scans2 = repo2->scans_started();
    registry->rescan_all();
    wait_idle(repo);
    wait_idle(repo2);
    run_loop_for(300);
    // One scan each, of the git folder and the work tree, though one
    // repository has two folders open.
    EXPECT_EQ(repo->scans_started(), scans + 1);
    EXPECT_EQ(repo2->scans_started(), scans2 + 1);
    uint32_t const everything = zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree;
    EXPECT_EQ(repo->last_scan_options(), everything);
    EXPECT_EQ(repo2->last_scan_options(), everything);

    // A repository whose folder closed is no longer scanned.
    registry->unwatch_catalogue(other.folder.get(), "");
    registry->rescan_all();
    wait_idle(repo);
    run_loop_for(300);
    // Counted from the same start as before: one scan for each of the two rescan_all calls. The
    // closed repository stays at one, and its counter can be read because repo2 still holds it.
    EXPECT_EQ(repo->scans_started(), scans + 2);
    EXPECT_EQ(repo2->scans_started(), scans2 + 1);
}

// Without watches (a registry with no file system watches nothing, like a
// file system that sends no change reports) a change is found when a
// window gains the focus, and the badge then says what git says.
TEST_F(tracker_threads, a_change_no_watch_reported_is_found_when_a_window_gains_the_focus) {
    // Only the registry goes without a file system. The folder below is still opened with the
    // fixture's, so its tree works as usual.
    registry = SP<git_repo_registry>(new git_repo_registry(nullptr));
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    wait_idle(repo);
    f.append("r/tracked.c", "x\n");
    run_loop_for(600);
    EXPECT_EQ(repo->file_status(f.path("r/tracked.c")), 0u) << "nothing watched, nothing noticed";
    registry->on_window_focus_gained();
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(f.path("r/tracked.c")) != 0; }));
    // The dot stands for an unchanged index and the M for a changed work tree file, so the badge
    // is compared with git's own answer as well as with the expected constant.
    EXPECT_EQ(git_lines(f, "r"), status_lines{".M tracked.c"});
    EXPECT_EQ(repo->file_status(f.path("r/tracked.c")), git_status::modified);
    EXPECT_EQ(repo->folder_status(f.path("r")), git_status::modified);
}

// A repository is checked once per focus: again only after a loss. "t"
// tracks the repository, "g" a window gains the focus, "l" one loses it.
TEST_F(tracker_threads, focus_changes_rescan_a_repository_once_per_gain_after_a_loss) {
    struct focus_case {
        char const* events;
        uint64_t rescans;
    } const cases[] = {
        {"tg", 1},   {"tgg", 1}, {"tglg", 2}, {"tl", 0},     {"tlg", 1},
        {"gtg", 0},  {"gtlg", 1}, {"lgtg", 0}, {"tgllgg", 2}, {"tglglg", 3},
    };
    for (focus_case const& c : cases) {
        SCOPED_TRACE(c.events);
        make_registry();
        open_folder const folder = open_catalogue(&file_system, f.path("r"));
        SP<git_repo> repo;
        uint64_t start = 0;
        for (char const* e = c.events; *e; ++e) {
            if (*e == 't') {
                repo = track(folder, f.path("r"));
                ASSERT_TRUE(repo);
                wait_idle(repo);
                // Taken after the scan that tracking makes, so this first scan is not counted as a
                // rescan.
                start = repo->scans_started();
            } else if (*e == 'g') {
                registry->on_window_focus_gained();
            } else {
                registry->on_window_focus_lost();
            }
            // Each event's scan ends before the next event. Otherwise two gains could merge into
            // one scan and hide a rescan too many.
            if (repo) wait_idle(repo);
        }
        ASSERT_TRUE(repo);
        EXPECT_EQ(repo->scans_started() - start, c.rescans);
        // With no rescan the last options are those of the first scan, which this test says
        // nothing about.
        if (c.rescans > 0) {
            EXPECT_EQ(repo->last_scan_options(), zgit::rescan_nested_repos | zgit::rescan_git_dir | zgit::rescan_work_tree);
        }
        repo = nullptr;
        // The old registry has to be gone, and its leftover work run, before the next case tracks
        // the same folder with a new one.
        registry = nullptr;
        run_loop_for(50);
    }
}

// 10,000 appends a second for a second: the events coalesce into few
// scans, the loop keeps turning, and the badges end as git says, set by
// the storm and cleared after it. (While the watch's descriptor stays
// readable the main queue's idle-priority runs may wait for the storm's
// end, so no scan is required during it.)
TEST_F(tracker_threads, ten_thousand_events_a_second_keep_the_loop_turning_and_the_scans_few) {
    make_registry();
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    SP<git_repo> const repo = track(folder, f.path("r"));
    ASSERT_TRUE(repo);
    std::string const file = f.path("r/tracked.c");
    // The watches are set once a change is seen through them.
    f.append("r/tracked.c", "x\n");
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(file) == git_status::modified; }));
    f.git_ok("r", {"checkout", "--", "tracked.c"});
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(file) == 0; }));
    wait_idle(repo);
    uint64_t const first = repo->scans_started();
    std::atomic<bool> done{false};
    auto const start = std::chrono::steady_clock::now();
    std::thread writer([&] {
        for (int batch = 1; batch <= 100; ++batch) {
            // The stream is a temporary, so every append opens, writes and closes the file by
            // itself. One open stream would buffer the lines into far fewer writes.
            for (int i = 0; i < 100; ++i) std::ofstream(file, std::ios::binary | std::ios::app) << "x\n";
            // The deadlines count from the start and not from the end of the last batch, so a slow
            // batch does not push back the rest. Batch 100 ends no earlier than 1000 ms, after 100
            // * 100 = 10,000 appends.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * batch));
        }
        done = true;
    });
    auto last_turn = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest_stall{};
    // The condition is evaluated as the loop turns, so the time between two calls shows how long
    // the loop was held up. The largest gap is kept.
    bool const finished = run_loop_until([&] {
        auto const now = std::chrono::steady_clock::now();
        longest_stall = std::max(longest_stall, now - last_turn);
        last_turn = now;
        return done.load();
    });
    // Joined before the ASSERT, which returns from the test on failure: destroying a thread that
    // is still joinable ends the whole program.
    writer.join();
    ASSERT_TRUE(finished);
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t const during = repo->scans_started() - first;
    // One scan runs at a time and the events during it give one follow-up:
    // a scan for each hundred events at the very most.
    EXPECT_LE(during, 100u) << "in " << seconds << " s";
    EXPECT_LT(longest_stall, std::chrono::seconds(2)) << "the main loop stalled";
    // The storm's last events may still wait for their flush.
    EXPECT_TRUE(run_loop_until([&] { return repo->file_status(file) == git_status::modified; }));
    wait_idle(repo);
    EXPECT_EQ(git_lines(f, "r"), (status_lines{".M tracked.c"}));
    EXPECT_EQ(repo->counts().modified, 1u);
    f.git_ok("r", {"checkout", "--", "tracked.c"});
    ASSERT_TRUE(run_loop_until([&] { return repo->file_status(file) == 0; }));
    // git checkout ran twice on the tracked repository while scans were reading it, and none of
    // them may have logged a failure.
    EXPECT_EQ(log.count_starting("git: unable"), 0u);
}

}  // namespace
