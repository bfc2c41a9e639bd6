/*
 * Exercises start_process_monitor_thread against a child, a process that is not a child, one
 * already gone, and a process with no memory for another thread. The first three hand it a
 * callback from an exit_report, which fills in its fields on the calling thread and then signals a
 * semaphore. The test waits on that semaphore with a limit, so a missing callback fails the test
 * instead of hanging it.
 */
#include "core/process_monitor.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>

#include "core/run_process.h"
#include "core/semaphore.h"
#include "core/spawn_process.h"
#include "core/thread.h"
#include "tests/core/child_processes.h"

namespace {

struct exit_report {
    semaphore ended;
    std::string thread_name;
    bool on_main_thread = true;
    std::atomic<int> calls{0};

    function<void()> callback() {
        return [this] {
            char name[16] = {};
            prctl(PR_GET_NAME, name, 0, 0, 0);
            thread_name = name;
            on_main_thread = is_main_thread();
            calls.fetch_add(1);
            // Signalled last, so that the plain fields above are written before the test, woken by
            // this, reads them.
            ended.signal();
        };
    }
};

TEST(process_monitor_threads, calls_back_on_its_own_thread_once_a_child_ends_and_reaps_it) {
    auto child = spawn_shell("exec sleep 30", {}, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(child.ok()) << child.error();
    int const pid = child->release();
    exit_report report;
    start_process_monitor_thread(unsigned(pid), report.callback());
    EXPECT_FALSE(report.ended.timed_wait(100)) << "called back while the child ran";
    kill(pid, SIGTERM);
    ASSERT_TRUE(report.ended.timed_wait(10000));
    EXPECT_EQ(report.thread_name, "process_status");
    EXPECT_FALSE(report.on_main_thread);
    EXPECT_EQ(report.calls.load(), 1);
    // A reaped child leaves nothing to wait for, hence -1 and ECHILD; a zombie would give its pid
    // and a running child 0.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A process that is not our child: the shell's background job, left behind
// when the shell ends.
TEST(process_monitor_threads, watches_a_process_that_is_not_a_child) {
    auto started = run_shell("sleep 30 >/dev/null 2>&1 & echo $!", "", {}, nullptr, 0);
    ASSERT_TRUE(started.ok()) << started.error();
    int const pid = std::stoi(started->output);
    exit_report report;
    start_process_monitor_thread(unsigned(pid), report.callback());
    EXPECT_FALSE(report.ended.timed_wait(100)) << "called back while the process ran";
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(report.ended.timed_wait(10000));
    EXPECT_EQ(report.calls.load(), 1);
}

TEST(process_monitor_threads, a_process_already_gone_is_reported_at_once) {
    auto child = spawn_shell("exit 0", {}, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(child.ok()) << child.error();
    int const pid = child->pid();
    // Waiting reaps the child, so its pid names no process by the time the monitor starts.
    ASSERT_TRUE(child->wait(nullptr));
    exit_report report;
    start_process_monitor_thread(unsigned(pid), report.callback());
    EXPECT_TRUE(report.ended.timed_wait(10000));
}

// With the address space capped at what the process already uses, no thread
// stack can be mapped.
void monitor_without_memory() {
    if (!child_processes::cap_address_space_to_current_use()) std::_Exit(3);
    std::string error;
    bool const started = start_process_monitor_thread(1, [] {}, &error);
    // Exit code 3 means the cap could not be set, 4 that a thread started or the error text
    // differed.
    std::_Exit(!started && error == "thread constructor failed" ? 0 : 4);
}

TEST(process_monitor, a_thread_that_cannot_be_made_is_reported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(monitor_without_memory(), testing::ExitedWithCode(0), "");
}

}  // namespace
