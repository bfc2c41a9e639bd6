/*
 * Starts plug-in runners as real child processes and checks what their states, the log, the shown
 * errors and the shared memory names say while they come online, fail to start or are stopped. The
 * fixture lays out a folder tree, resets the process-wide host state and waits until the loader
 * knows the package versions. A test then puts scripts in the "bin" folder where it needs them,
 * which must happen before the start call, and pumps the main queue until the runners are online.
 * Index 0 is the 3.3 runner, index 1 the 3.14 one.
 */
#include "plugin/host/runner_supervision.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/clock.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "plugin/editor_transport_side.h"
#include "plugin/host/host_request_dispatch.h"
#include "plugin/host/plugin_module_loader.h"
#include "plugin/python_version.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/memory_packages.h"
#include "tests/plugin/host/runner_host_rig.h"
#include "tests/plugin/transport/process_pair.h"
#include "tests/support/log_lines.h"

namespace {

namespace fs = std::filesystem;
using transport_testing::shm_names_of_this_process;

// Shared by the whole process, so SetUp empties it before each test.
std::vector<std::string> shown_errors;
void record_error(std::string const& text) { shown_errors.push_back(text); }

// A stand-in runner: a shell script, in place of the link to the real one
// (never written through it).
void write_script(fs::path const& path, std::string const& body) {
    fs::remove(path);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    // A file made by ofstream has no execute bit, so without this the launch would fail. The
    // stream above is a temporary, already flushed and closed here.
    fs::permissions(path, fs::perms::owner_all);
}

// Signal 0 delivers nothing and only tests that the pid exists. A child that has exited but is not
// yet reaped still exists, so this turns true only after the reaping. The pid must be positive: 0
// would ask about the caller's own process group.
bool process_gone(int pid) { return kill(pid, 0) != 0; }

// The editor's side of the runners as the program sets it up: both
// runners' channels, the transport side, a folder for the runner programs
// (the real 3.14 runner unless replaced) and a loader over a package whose
// one module runs in 3.14.
class runner_supervision_threads : public ::testing::Test {
protected:
    void SetUp() override {
        transport_testing::remove_names_left_by_an_earlier_process();
        root = fs::temp_directory_path() / ("runner_supervision_" + std::to_string(getpid()));
        fs::remove_all(root);
        for (char const* folder : {"bin", "data/Packages/Probe", "local", "builtin"})
            fs::create_directories(root / folder);
        // Only 3.14 gets a program. Unless a test writes one for 3.3, launching that runner fails.
        fs::create_symlink(RUNNER_PATH, root / "bin/plugin_runner-3.14");
        std::ofstream(root / "data/Packages/Probe/probe.py") << "import corvane\n";
        // The probe module is given twice: on disk under the data folder named in the launch
        // settings, and here for the loader, which reads through the memory packages.
        packages.files["Packages/Probe/.python-version"] = "3.14";
        packages.files["Packages/Probe/probe.py"] = "";
        // Must come before the loader is used, because it empties the main queue and would drop
        // the version reading queued below.
        ASSERT_TRUE(host_testing::fresh_host_with_runner_channels(&error)) << error;
        set_transport_side(&side);
        shown_errors.clear();
        set_notification_manager(new NotificationManager(false, record_error));
        loader.set_default_versions(python_3_3, python_3_14);
        loader.read_python_version_files({});
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return loader.initial_versions_read(); }));
    }
    void TearDown() override {
        stop_and_reap_plugin_runners();
        // The exit watches are done once their children are reaped.
        for (uint64_t i = 0; i < plugin_runner_count; ++i) {
            // A runner that never started has no positive pid and is skipped; waiting on pid 0
            // would never end.
            if (int const pid = plugin_runner(i).process.pid(); pid > 0) {
                while (!process_gone(pid)) sleep_in_ms(5);
            }
        }
        destroy_notification_manager();
        set_transport_side(nullptr);
        fs::remove_all(root);
    }

    runner_launch_config config() const { return host_testing::launch_config_in(root); }

    fs::path root;
    std::string error;
    editor_transport_side side{&dispatch_host_request, nullptr};
    host_testing::memory_packages packages;
    // Declared after the packages it points to, so it is destroyed before them.
    plugin_module_loader loader{&packages, nullptr};
};

TEST_F(runner_supervision_threads, a_3_3_runner_that_exits_at_once_leaves_the_3_14_plugins_online) {
    test_support::log_lines log;
    write_script(root / "bin/plugin_runner-3.3", "exit 0");
    bool ran_when_loaded = false;
    run_when_plugins_loaded([&] { ran_when_loaded = true; });
    start_plugin_runners(&loader, config(), true);
    // Waits for both conditions, since the online moment and the error about the exited runner may
    // come in either order.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [] { return plugin_runners_online() && !shown_errors.empty(); }))
        << "states " << int(plugin_runner_state_of(python_3_3)) << " " << int(plugin_runner_state_of(python_3_14));
    EXPECT_TRUE(ran_when_loaded);
    EXPECT_TRUE(log.has("plugins loaded"));
    EXPECT_EQ(plugin_runner_state_of(python_3_3), runner_dead);
    EXPECT_EQ(plugin_runner_state_of(python_3_14), runner_online);
    EXPECT_EQ(plugin_runner(1).online.load(), 1);
    EXPECT_EQ(count_online_plugin_runners(), 1);
    EXPECT_TRUE(loader.is_module_loaded("Probe.probe"));
    EXPECT_EQ(shown_errors, std::vector<std::string>{"plugin_runner-3.3 has exited unexpectedly, some plugin "
                                                     "functionality won't be available until Corvane Text has "
                                                     "been restarted"});
    // Queued after the moment: runs at once.
    bool ran_later = false;
    run_when_plugins_loaded([&] { ran_later = true; });
    EXPECT_TRUE(ran_later);
}

TEST_F(runner_supervision_threads, a_runner_that_cannot_be_started_is_logged_and_its_channels_removed) {
    test_support::log_lines log;
    start_plugin_runners(&loader, config(), true);
    // Checked before the queue is pumped: the failed launch is settled inside the start call
    // itself.
    EXPECT_EQ(plugin_runner_state_of(python_3_3), runner_dead);
    EXPECT_EQ(plugin_runner(0).running.load(), 0);
    EXPECT_EQ(log.containing("unable to launch plugin_runner-3.3: ").size(), 1u);
    for (std::string const& name : shm_names_of_this_process()) EXPECT_EQ(name.find("-3.3"), std::string::npos);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [] { return plugin_runners_online(); }));
    EXPECT_TRUE(shown_errors.empty()) << "a failed launch tells only the log: " << (shown_errors.empty() ? "" : shown_errors[0]);
}

TEST_F(runner_supervision_threads, quitting_with_the_runners_up_ends_them_and_leaves_no_channel_names) {
    // With false as the last argument the 3.3 runner is not tried at all, so it ends up disabled
    // rather than dead, although its program is missing here too.
    start_plugin_runners(&loader, config(), false);
    EXPECT_EQ(plugin_runner_state_of(python_3_3), runner_disabled);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [] { return plugin_runners_online(); }));
    int const pid = plugin_runner(1).process.pid();
    // Unlike the reaping variant, this does not promise that the child is gone on return, hence
    // the polling below. The channel names must already be gone.
    stop_plugin_runners();
    EXPECT_TRUE(shm_names_of_this_process().empty());
    EXPECT_EQ(plugin_runner(1).running.load(), 0);
    // Event 1 ends the runner by itself; nothing kills it.
    int64_t const give_up = time_now_milliseconds() + 20000;
    while (!process_gone(pid) && time_now_milliseconds() < give_up) sleep_in_ms(5);
    EXPECT_TRUE(process_gone(pid));
    EXPECT_TRUE(shown_errors.empty()) << "an exit during the stop is expected";
}

TEST_F(runner_supervision_threads, a_runner_that_ignores_the_shutdown_is_killed_after_a_second) {
    // Ignored signals stay ignored across exec, and exec keeps the pid, so the kill hits the sleep
    // itself and leaves no orphan behind.
    write_script(root / "bin/plugin_runner-3.14", "trap '' TERM HUP INT\nexec sleep 60");
    start_plugin_runners(&loader, config(), false);
    int const pid = plugin_runner(1).process.pid();
    ASSERT_GT(pid, 0);
    int64_t const start = time_now_milliseconds();
    stop_and_reap_plugin_runners();
    int64_t const took = time_now_milliseconds() - start;
    EXPECT_TRUE(process_gone(pid));
    EXPECT_GE(took, 1000) << "waited a second before the kill";
    // Well under the 60 seconds the sleep would last, so the process cannot have ended by itself.
    EXPECT_LE(took, 4000);
    EXPECT_TRUE(shm_names_of_this_process().empty());
    EXPECT_FALSE(plugin_runners_online());
}

TEST_F(runner_supervision_threads, the_3_14_runner_is_told_whether_the_3_3_runner_is_disabled) {
    // Stand-ins that write their arguments and exit.
    for (char const* suffix : {"-3.3", "-3.14"}) {
        // Writes one argument per line beside the script, as in "bin/plugin_runner-3.3.args". The
        // quoted "$@" keeps the empty third argument as an empty line.
        write_script(root / (std::string("bin/plugin_runner") + suffix),
                     "for a in \"$@\"; do echo \"$a\"; done > \"$0.args\"");
    }
    start_plugin_runners(&loader, config(), true);
    std::string const pid = std::to_string(getpid());
    std::vector<std::string> const paths = config().root_paths;
    // The shell creates the file before filling it, so its existence does not mean it is complete.
    // The calls below come after both runners are seen dead, when the scripts have finished
    // writing.
    auto read_lines = [](fs::path const& path) {
        std::vector<std::string> lines;
        int64_t const give_up = time_now_milliseconds() + 20000;
        while (!fs::exists(path) && time_now_milliseconds() < give_up) sleep_in_ms(5);
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    // Both dead before loading: the system goes online without plug-ins.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [] { return plugin_runners_online(); }));
    EXPECT_EQ(plugin_runner_state_of(python_3_3), runner_dead);
    EXPECT_EQ(plugin_runner_state_of(python_3_14), runner_dead);
    EXPECT_EQ(read_lines(root / "bin/plugin_runner-3.3.args"),
              (std::vector<std::string>{pid, "/opt/editor/corvane_text", "", paths[0], paths[1], paths[2]}));
    // Seven arguments against six for 3.3: the extra "false" before the root paths says that 3.3
    // is not disabled, as the start call passed true. It stays "false" even though that runner
    // died.
    EXPECT_EQ(read_lines(root / "bin/plugin_runner-3.14.args"),
              (std::vector<std::string>{pid, "/opt/editor/corvane_text", "", "false", paths[0], paths[1], paths[2]}));
}

}  // namespace
