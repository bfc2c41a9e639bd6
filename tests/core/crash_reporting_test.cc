/*
 * Makes child processes crash and reads the reports they leave in "Crash Reports" under a
 * temporary folder. A process can register its handler only once, so registration happens in
 * forked children or in freshly started copies of this program, and the test process itself stays
 * unregistered, which some tests rely on. The CrashReportingChildThreads tests are the bodies of
 * such copies: they skip themselves unless an environment variable is set, and other tests start
 * them through a filter. Small exit codes tell which step in a child failed, while a death by
 * signal means that the crash was reached.
 */
#include "core/crash_reporting.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/application_paths.h"
#include "core/mx3.h"
#include "core/read_file.h"
#include "core/spawn_process.h"
#include "tests/support/oracle.h"
#include "tests/core/child_processes.h"

namespace {

using child_processes::temporary_folder;

// Runs `body` in a forked child; its return value becomes the exit code.
// Returns the raw wait status.
int run_in_child(std::function<int()> const& body) {
    pid_t pid = fork();
    // _exit ends the child at once, so it neither runs the parent's exit handlers nor goes on with
    // the remaining tests.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Only a real death by signal counts. A child that leaves with code 2 has the raw status 512,
// which fails here and is printed by the caller.
bool killed_by_segv(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV; }

std::vector<std::string> reports_in(std::string const& folder) {
    std::vector<std::string> contents;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception, so the caller's count fails with a readable message. The order of entries is
    // unspecified, which does not matter while at most one report is expected.
    for (auto const& entry : std::filesystem::directory_iterator(folder, error))
        contents.push_back(child_processes::read_file(entry.path()));
    return contents;
}

// Programs above this size are registered without the hash annotation.
constexpr unsigned long largest_hashed_program = 134217728;

// The hash line a report of this program carries, or "" when the program is
// too large to be hashed (sanitizer builds can be).
std::string expected_hash_line() {
    std::string exe;
    EXPECT_TRUE(read_file("/proc/self/exe", &exe, ~0ul, nullptr));
    // A program of exactly the limit is still expected to carry a hash; only one byte more drops
    // it.
    if (exe.size() > largest_hashed_program) return "";
    return "hash: " + std::to_string(mx3_hash_bytes(exe.data(), exe.size(), 7)) + "\n";
}

// Waits, in a child, until its reports carry the program's hash; false
// after 60 s.
bool wait_for_hash() {
    for (int waited = 0; !crash_report_hash_ready(); ++waited) {
        if (waited == 60000) return false;
        usleep(1000);
    }
    return true;
}

TEST(CrashReporting, forced_crash_leaves_one_report_with_signal_and_annotations) {
    temporary_folder data;
    // Worked out before the fork, so the child can read it through the captured reference in its
    // copy of the memory.
    std::string const hash_line = expected_hash_line();
    int status = run_in_child([&] {
        if (!register_crash_handler("test_ident_1", data.path())) return 2;
        // A crash before the hash is ready would give a report without it, and the comparison
        // below would depend on timing.
        if (!hash_line.empty() && !wait_for_hash()) return 3;
        deliberately_crash_for_testing();
    });
    ASSERT_TRUE(killed_by_segv(status)) << status;
    auto reports = reports_in(data.path() + "/Crash Reports");
    ASSERT_EQ(reports.size(), 1u);
    std::string const& report = reports[0];
    // Searching backwards from position 0 can match only there, so this asks whether the report
    // starts with these lines. The leading newlines in the searches below tie a match to the start
    // of a line in the same way.
    EXPECT_EQ(report.rfind("signal: 11\naddress: 0x0\n", 0), 0u) << report;
    EXPECT_NE(report.find("\nident: test_ident_1\n"), std::string::npos) << report;
    if (hash_line.empty())
        EXPECT_EQ(report.find("\nhash: "), std::string::npos) << report;
    else
        EXPECT_NE(report.find("\n" + hash_line), std::string::npos) << report;
    size_t trace = report.find("backtrace:\n");
    ASSERT_NE(trace, std::string::npos);
    // The search starts at the backtrace heading, so a bracketed address earlier in the report
    // cannot pass for a frame.
    EXPECT_NE(report.find("[0x", trace), std::string::npos) << "no frames: " << report;
}

// Every start after the first finds the folder the first one made.
TEST(CrashReporting, a_later_start_reports_into_the_folder_an_earlier_one_made) {
    temporary_folder data;
    // This child registers and leaves without crashing, so the folder stays behind and the single
    // report found later can only come from the second child.
    int const first = run_in_child([&] { return register_crash_handler("first", data.path()) ? 0 : 2; });
    ASSERT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0) << first;
    ASSERT_TRUE(std::filesystem::is_directory(data.path() + "/Crash Reports"));
    int const later = run_in_child([&] {
        if (!register_crash_handler("later", data.path())) return 2;
        deliberately_crash_for_testing();
    });
    ASSERT_TRUE(killed_by_segv(later)) << later;
    auto reports = reports_in(data.path() + "/Crash Reports");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\nident: later\n"), std::string::npos) << reports[0];
}

TEST(CrashReporting, abort_is_reported_and_still_kills) {
    temporary_folder data;
    int status = run_in_child([&] {
        if (!register_crash_handler("aborting", data.path())) return 2;
        abort();
    });
    // The child must die of SIGABRT itself: a handler that wrote the report and then exited
    // normally would fail here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    auto reports = reports_in(data.path() + "/Crash Reports");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("signal: 6\n", 0), 0u) << reports[0];
}

TEST(CrashReporting, second_registration_is_refused_and_changes_nothing) {
    temporary_folder first, second;
    int status = run_in_child([&] {
        if (!register_crash_handler("first", first.path())) return 2;
        std::string id = get_crash_handler_id();
        if (register_crash_handler("second", second.path())) return 3;
        if (get_crash_handler_id() != id) return 4;
        // The crash comes after the refused attempt, so the place and the ident of the report show
        // which registration is in force.
        deliberately_crash_for_testing();
    });
    ASSERT_TRUE(killed_by_segv(status)) << status;
    // A refused registration must not even create its folder.
    EXPECT_FALSE(std::filesystem::exists(second.path() + "/Crash Reports"));
    auto reports = reports_in(first.path() + "/Crash Reports");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\nident: first\n"), std::string::npos);
    EXPECT_EQ(reports[0].find("second"), std::string::npos);
}

TEST(CrashReporting, unusable_folder_is_refused_and_a_later_one_works) {
    temporary_folder data;
    int status = run_in_child([&] {
        // A plain file stands where the data folder should be, so no "Crash Reports" can be made
        // inside it. The last step then registers in the same process, which shows that a failed
        // attempt does not use up the one registration.
        std::string file = data.path() + "/plain_file";
        if (FILE* f = fopen(file.c_str(), "w")) fclose(f);
        if (register_crash_handler("x", file)) return 2;
        if (!get_crash_handler_id().empty()) return 3;
        return register_crash_handler("x", data.path()) ? 0 : 4;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(CrashReporting, handler_id_names_the_folder_descriptor_and_process) {
    EXPECT_EQ(get_crash_handler_id(), "");
    temporary_folder data;
    int status = run_in_child([&] {
        if (!register_crash_handler("id", data.path())) return 2;
        std::string id = get_crash_handler_id();
        size_t colon = id.find(':');
        if (colon == std::string::npos) return 3;
        if (id.substr(colon + 1) != std::to_string(getpid())) return 4;
        int fd = std::stoi(id.substr(0, colon));
        // The identifier reads "descriptor:process". The kernel's link for the descriptor gives
        // the resolved path of the open folder, so the comparison holds only while the temporary
        // folder's own path contains no links.
        std::string link = "/proc/self/fd/" + std::to_string(fd);
        return std::filesystem::read_symlink(link) == std::filesystem::path(data.path() + "/Crash Reports") ? 0 : 5;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(CrashReporting, malformed_handler_ids_are_refused) {
    int folder = open("/tmp", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    std::string fd = std::to_string(folder);
    // These break the form of two positive decimal numbers around one colon: parts are missing,
    // zero, signed, preceded by a space or followed by other text, and the last descriptor, about
    // 10^20, exceeds 64 bits.
    char const* ids[] = {"", "abc", "12:0", "0:3456", ":3456", "12:", "12", "12:34x", " 12:34", "12:-3",
                         "99999999999999999999:1"};
    for (char const* id : ids) EXPECT_FALSE(attach_crash_handler(id)) << id;
    // Well formed, but the descriptor is not an open folder.
    int not_a_folder = open("/dev/null", O_RDONLY);
    EXPECT_FALSE(attach_crash_handler(std::to_string(not_a_folder) + ":3456"));
    close(not_a_folder);
    EXPECT_FALSE(attach_crash_handler("987654:3456"));
    close(folder);
    // These calls run in the test process itself, so a refused attach must leave no handler behind
    // for the tests that follow.
    EXPECT_EQ(get_crash_handler_id(), "");
}

// Started by the test below through exec, as the editor starts a plug-in
// runner: attaches with the identifier from the environment and crashes.
TEST(CrashReportingChildThreads, attach_and_crash) {
    char const* id = getenv("CORVANE_TEST_CRASH_HANDLER_ID");
    if (!id) GTEST_SKIP() << "only run as a child of attached_child_reports_into_the_parents_folder";
    // A failed gtest run ends with 1, so 2 tells the starting test that it was the attach that
    // failed.
    if (!attach_crash_handler(id)) _exit(2);
    deliberately_crash_for_testing();
}

// Registers in a child, starts this program as a plug-in runner with the
// handler identifier, and returns the runner's status (-1 when it could not
// be started).
int run_attaching_runner(std::string const& data_dir, unsigned int spawn_flags) {
    int status = run_in_child([&] {
        // Keep descriptor 3 busy: spawn_process closes only 4 and up.
        open("/dev/null", O_RDONLY);
        // With 3 taken, the folder's descriptor is 4 or higher, so spawn_flags alone decide
        // whether the runner inherits it.
        if (!register_crash_handler("parent_ident", data_dir)) return 200;
        process_environment env;
        // The identifier is empty until registration has succeeded, so it can only be read after
        // that call.
        env.insert({"CORVANE_TEST_CRASH_HANDLER_ID", get_crash_handler_id()});
        char const* argv[] = {"core_tests", "--gtest_filter=CrashReportingChildThreads.attach_and_crash", nullptr};
        auto runner = spawn_process("/proc/self/exe", argv, std::move(env), nullptr, nullptr, nullptr, nullptr,
                                    spawn_flags);
        int runner_status = 0;
        if (!runner.ok() || !runner->wait(&runner_status)) return 201;
        return runner_status;
    });
    // Codes from 200 up are kept for failures to register or start and become -1. The runner's own
    // status passes through below them: 2 for a refused attach, or 128 + 11 = 139 for the crash.
    return WIFEXITED(status) && WEXITSTATUS(status) < 200 ? WEXITSTATUS(status) : -1;
}

TEST(CrashReporting, runner_keeping_the_descriptor_reports_into_the_editors_folder) {
    temporary_folder data;
    ASSERT_EQ(run_attaching_runner(data.path(), spawn_keep_descriptors), 128 + SIGSEGV);
    // The runner is given only a descriptor number and a process id, never the path, so a report
    // here shows that it wrote through the inherited descriptor.
    auto reports = reports_in(data.path() + "/Crash Reports");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("signal: 11\n", 0), 0u) << reports[0];
    EXPECT_EQ(reports[0].find("ident:"), std::string::npos) << "the runner has no annotations of its own";
}

TEST(CrashReporting, other_children_do_not_inherit_the_descriptor) {
    temporary_folder data;
    EXPECT_EQ(run_attaching_runner(data.path(), 0), 2) << "attach must fail without the descriptor";
    EXPECT_TRUE(reports_in(data.path() + "/Crash Reports").empty());
}

// Started by the test below from an enlarged copy of this program.
TEST(CrashReportingChildThreads, register_and_crash) {
    char const* data_dir = getenv("CORVANE_TEST_CRASH_DATA_DIR");
    if (!data_dir) GTEST_SKIP() << "only run as a child";
    if (!register_crash_handler("big_program", data_dir)) _exit(2);
    deliberately_crash_for_testing();
}

TEST(CrashReporting, an_executable_too_large_to_hash_is_registered_without_the_hash) {
    temporary_folder root;
    std::string program = root.path() + "/core_tests";
    // The test works on a copy because the file is enlarged below, and a program that is running
    // cannot be opened for writing.
    std::filesystem::copy_file("/proc/self/exe", program);
    // Zeros after the ELF image keep the program runnable; the file stays sparse.
    if (std::filesystem::file_size(program) <= largest_hashed_program)
        std::filesystem::resize_file(program, largest_hashed_program + 1);
    auto run = test_support::run_command({"env", "CORVANE_TEST_CRASH_DATA_DIR=" + root.path(), program,
                                          "--gtest_filter=CrashReportingChildThreads.register_and_crash"});
    ASSERT_EQ(run.exit_status, 128 + SIGSEGV) << run.out;
    auto reports = reports_in(root.path() + "/Crash Reports");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\nident: big_program\n"), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find("hash:"), std::string::npos) << reports[0];
}

// Started by the test below from a copy of this program: sets up the
// application paths as the editor does and registers.
TEST(CrashReportingChildThreads, editor_registration) {
    if (!getenv("CORVANE_TEST_EDITOR_REGISTRATION")) GTEST_SKIP() << "only run as a child";
    init_paths("Corvane Text", false, false, nullptr);
    // run_editor_registration and its callers search the output for these exact words, so both
    // sides must change together.
    std::printf("registered=%d dev=%d\n", register_editor_crash_handler() ? 1 : 0, is_development_mode() ? 1 : 0);
    std::printf("local=%s\n", get_local_data_path().c_str());
}

struct editor_run {
    std::string output;
    std::string local_data;
};

// Runs a copy of this program placed at root + relative_dir with its own home.
editor_run run_editor_registration(std::string const& root, std::string const& relative_dir) {
    std::filesystem::create_directories(root + relative_dir);
    std::filesystem::create_directories(root + "/home");
    std::string program = root + relative_dir + "/core_tests";
    std::filesystem::copy_file("/proc/self/exe", program);
    // Both XDG variables are removed because they would take precedence over HOME and lead the
    // child to the real user's folders.
    auto run = test_support::run_command({"env", "-u", "XDG_CONFIG_HOME", "-u", "XDG_CACHE_HOME", "HOME=" + root + "/home",
                                          "CORVANE_TEST_EDITOR_REGISTRATION=1", program,
                                          "--gtest_filter=CrashReportingChildThreads.editor_registration"});
    editor_run result{run.out, {}};
    size_t local = run.out.find("local=");
    // "local=" has 6 characters. If it starts at 20 and the line ends at 30, the path is the 30 -
    // 20 - 6 = 4 characters from 26 on.
    if (local != std::string::npos) result.local_data = run.out.substr(local + 6, run.out.find('\n', local) - local - 6);
    return result;
}

TEST(CrashReporting, editor_registration_is_skipped_in_a_build_tree) {
    temporary_folder root;
    editor_run run = run_editor_registration(root.path(), "/build/x64/Release");
    EXPECT_NE(run.output.find("registered=0 dev=1"), std::string::npos) << run.output;
    // With an empty path the next check would look for "/Crash Reports" at the root of the file
    // system and pass without proving anything.
    ASSERT_FALSE(run.local_data.empty()) << run.output;
    EXPECT_FALSE(std::filesystem::exists(run.local_data + "/Crash Reports"));
}

TEST(CrashReporting, editor_registration_outside_a_build_tree_uses_the_local_data_folder) {
    temporary_folder root;
    editor_run run = run_editor_registration(root.path(), "/opt/corvane");
    EXPECT_NE(run.output.find("registered=1 dev=0"), std::string::npos) << run.output;
    // The path must lie in the private home made for this run, or the next check could be met by a
    // folder the user already has.
    ASSERT_EQ(run.local_data.rfind(root.path() + "/home/", 0), 0u) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(run.local_data + "/Crash Reports"));
}

TEST(CrashReporting, uploads_are_off_until_a_host_is_set) {
    // The upload host is state of the whole process, so it is changed in a child and the other
    // tests do not see it.
    int status = run_in_child([] {
        if (!crash_upload_url().empty()) return 2;
        set_crash_upload_host("reports.example.test");
        if (crash_upload_url() != "https://reports.example.test/api/upload") return 3;
        set_crash_upload_host("");
        return crash_upload_url().empty() ? 0 : 4;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
