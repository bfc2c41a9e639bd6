// The tracker starts no process, even for a repository of another user
// whose configuration names filters, a file-system monitor and includes
// outside it: strace follows every thread of this process while it tracks,
// attached only once the repository is made, so that no process at all may
// start.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/vcs/tracker/process_trace.h"
#include "tests/vcs/tracker/tracker_support.h"

namespace {

using namespace vcs_test;
using namespace zgit_test;

// Members are destroyed in reverse order, so the file system goes before the fixture that owns the
// repository's folder.
class no_process_threads : public testing::Test {
protected:
    git_fixture f;
    default_file_system file_system{&px_main_work_queue(), 2};
};

// Each configured command would create the same marker file, so a run of any of them shows up
// twice: as an exec call in the trace and as a file on disk.
TEST_F(no_process_threads, a_hostile_repository_of_another_user_is_tracked_without_a_process) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    init_repo(f, "r");
    f.write("r/a.c", "a\r\n");
    // The attribute names a filter that has no configuration yet, so the add and commit below run
    // nothing. The commands are configured only after git has finished its work here.
    f.write("r/.gitattributes", "* filter=evil\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "one"});
    std::string const marker = f.path("ran");
    std::string const command = "touch '" + marker + "'";
    f.write("outside.gitconfig", "[core]\n\tfsmonitor = " + command + "\n");
    for (auto const& [key, value] : {std::pair{"filter.evil.clean", command}, std::pair{"filter.evil.smudge", command},
                                     std::pair{"filter.evil.process", command}, std::pair{"filter.evil.required", std::string("true")},
                                     std::pair{"core.fsmonitor", command}, std::pair{"core.hooksPath", f.path("hooks")},
                                     std::pair{"include.path", f.path("outside.gitconfig")}})
        f.git_ok("r", {"config", key, value});
    f.append("r/a.c", "b\r\n");
    f.write("r/new.c", "n\n");
    bool const as_root = geteuid() == 0;
    if (as_root) {
        // Only root may give files away; for other users the repository keeps its owner and the
        // rest of the test still runs. The iterator does not yield its starting folder, which is
        // why that one is changed separately.
        for (auto const& entry : std::filesystem::recursive_directory_iterator(f.path("r")))
            EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
        EXPECT_EQ(lchown(f.path("r").c_str(), 65534, 65534), 0);
    }

    process_trace trace;
    ASSERT_TRUE(trace.attached) << "strace could not attach";
    SP<git_repo_registry> registry(new git_repo_registry(&file_system));
    open_folder const folder = open_catalogue(&file_system, f.path("r"));
    registry->watch_catalogue(folder.folder, folder.source, f.path("r"), true, false);
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    SP<git_repo> const repo = registry->find_repo(f.path("r"));
    ASSERT_TRUE(repo);
    // Both conditions are needed: before the first scan starts, none is in flight either.
    ASSERT_TRUE(run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }));
    f.append("r/new.c", "more\n");
    repo->rescan();
    ASSERT_TRUE(run_loop_until([&] { return repo->scans_started() > 1 && !repo->scan_in_flight(); }));
    EXPECT_EQ(repo->file_status(f.path("r/new.c")), git_status::untracked);
    EXPECT_NE(repo->file_status(f.path("r/a.c")), 0u);
    registry = nullptr;
    // Gives work still queued after the registry is dropped a chance to run while the trace is
    // attached; every_exec() ends the trace.
    run_loop_for(50);
    EXPECT_EQ(trace.every_exec(), "") << "the tracker started a process";
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
