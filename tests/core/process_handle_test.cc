/*
 * Runs real shell children and checks how process_handle waits for, kills, gives up and reaps
 * them. A successful wait, a release or a move leaves the handle empty, while a timeout keeps the
 * child. Where a handle has let go of its child or been destroyed, the tests call waitpid
 * themselves to see whether the child is still there to reap.
 */
#include "core/process_handle.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "core/spawn_process.h"
#include "tests/core/child_processes.h"
#include "tests/support/oracle.h"

namespace {

// A failed start is recorded and yields an empty handle, so the calling test still runs on.
process_handle start_shell(char const* command) {
    auto child = spawn_shell(command, {}, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(child.ok()) << child.error();
    return child.ok() ? std::move(child).value() : process_handle();
}

// Exit statuses as Python's subprocess reports them, a signal turned into
// 128 + its number.
TEST(process_handle, exit_statuses_match_python) {
    char const* const commands[] = {
        "exit 0", "exit 1", "exit 42", "exit 255", "exit 256", "kill -KILL $$", "kill -TERM $$", "kill -HUP $$",
        "kill -USR1 $$",
    };
    std::vector<std::string> arguments(std::begin(commands), std::end(commands));
    std::istringstream expected(test_support::run_python(
        "import subprocess, sys\n"
        "for command in sys.argv[1:]:\n"
        "    code = subprocess.run(['/bin/sh', '-c', command]).returncode\n"
        "    print(128 - code if code < 0 else code)\n",
        "", arguments));
    // Must keep the order in which Python got the commands, as it prints one status a line. For
    // kill -TERM, signal 15, both sides give 143; exit 256 keeps only its low eight bits and gives
    // 0.
    for (char const* command : commands) {
        int python_status = -1;
        expected >> python_status;
        process_handle child = start_shell(command);
        int status = -1;
        EXPECT_TRUE(child.wait(&status)) << command;
        EXPECT_EQ(status, python_status) << command;
        EXPECT_FALSE(child) << command;
    }
}

TEST(process_handle, a_killed_child_reports_137) {
    // exec puts sleep in the shell's place, so the signal hits the sleeping process itself and
    // leaves no orphan behind.
    process_handle child = start_shell("exec sleep 30");
    child.terminate();
    int status = -1;
    EXPECT_TRUE(child.wait(&status));
    // 128 + 9, the number of SIGKILL, which a child can neither catch nor ignore.
    EXPECT_EQ(status, 137);
    EXPECT_FALSE(child.wait(&status));
    child.terminate();  // holds nothing: a no-op
}

TEST(process_handle, timed_waits_time_out_and_keep_the_child) {
    for (bool polling : {false, true}) {
        process_handle child = start_shell("exec sleep 30");
        int const pid = child.pid();
        int status = -1;
        int const outcome = polling ? child.polling_wait(100, &status) : child.wait(100, &status);
        EXPECT_EQ(outcome, process_wait_timed_out) << polling;
        EXPECT_EQ(status, -1);
        EXPECT_EQ(child.pid(), pid);
        child.terminate();
        EXPECT_TRUE(child.wait(&status));
        EXPECT_EQ(status, 137);
    }
}

TEST(process_handle, timed_waits_reap_a_child_that_ends) {
    for (bool polling : {false, true}) {
        process_handle child = start_shell("exit 7");
        int status = -1;
        int const outcome = polling ? child.polling_wait(10000, &status) : child.wait(10000, &status);
        EXPECT_EQ(outcome, process_ended) << polling;
        EXPECT_EQ(status, 7);
        EXPECT_FALSE(child);
        // The wait above emptied the handle, so even a wait of 0 fails outright instead of timing
        // out.
        EXPECT_EQ(child.wait(0, &status), process_wait_failed);
    }
}

TEST(process_handle, destruction_reaps_the_child_unless_closed) {
    int pid;
    {
        process_handle child = start_shell("exit 0");
        pid = child.pid();
    }
    // Reaped: the pid is no longer ours.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    // ECHILD means there is no such child; one still running would have given 0, and an unreaped
    // one its pid.
    EXPECT_EQ(errno, ECHILD);

    {
        process_handle child = start_shell("exit 0");
        pid = child.pid();
        child.close();
    }
    int status = -1;
    // close() lets go without reaping, so the child is still ours to collect here, as it is after
    // release() below.
    EXPECT_EQ(waitpid(pid, &status, 0), pid);

    process_handle released = start_shell("exit 3");
    pid = released.release();
    EXPECT_FALSE(released);
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(process_handle, move_assignment_reaps_the_child_it_held) {
    process_handle first = start_shell("exit 0");
    int const first_pid = first.pid();
    process_handle second = start_shell("exit 5");
    int const second_pid = second.pid();
    first = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_EQ(first.pid(), second_pid);
    EXPECT_EQ(waitpid(first_pid, nullptr, WNOHANG), -1);
    int status = -1;
    EXPECT_TRUE(first.wait(&status));
    EXPECT_EQ(status, 5);
}

// The next fork in this pid namespace takes `pid` when the kernel lets us
// set the last pid given out (root only).
bool give_next_pid(int pid) {
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    // The kernel goes on from the last pid given out, hence pid - 1. Without the flush a refused
    // write would not show in the stream's state yet.
    last << pid - 1;
    last.flush();
    return bool(last);
}

// A child reaped elsewhere (as a monitor thread does) whose pid a new process
// took over: the old handle must neither signal nor reap the newcomer.
TEST(process_handle, a_reaped_childs_handle_leaves_a_process_that_reuses_the_pid_alone) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        process_handle old_child = start_shell("exit 0");
        int const pid = old_child.pid();
        // Reaping behind old_child's back frees the pid while that handle still holds it; until
        // then the kernel could not give it out again.
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
        if (!give_next_pid(pid)) GTEST_SKIP() << "cannot choose pids here (needs root and ns_last_pid)";
        process_handle newcomer = start_shell("exec sleep 30");
        if (newcomer.pid() != pid) {
            newcomer.terminate();
            continue;  // another process took the pid first
        }
        old_child.terminate();
        int status = -1;
        EXPECT_EQ(newcomer.wait(200, &status), process_wait_timed_out) << "the newcomer was signalled";
        // The pid names a living child again, so the number alone cannot tell old_child that its
        // own is gone; it still has to fail here.
        EXPECT_FALSE(old_child.wait(&status));
        EXPECT_EQ(newcomer.wait(0, &status), process_wait_timed_out) << "the newcomer was reaped";
        newcomer.terminate();
        EXPECT_TRUE(newcomer.wait(&status));
        EXPECT_EQ(status, 137);
        return;
    }
    GTEST_SKIP() << "the pid was taken by another process every time";
}

TEST(process_handle, pids_that_name_groups_are_never_held) {
    // kill and waitpid take 0 and negative numbers for process groups, or for -1 every process or
    // child they can reach, so holding one would affect far more than one child.
    for (int pid : {0, -1, -5}) {
        process_handle handle(pid);
        EXPECT_FALSE(handle) << pid;
        handle.terminate();
    }
}

}  // namespace
