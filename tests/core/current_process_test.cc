/*
 * Compares what the program says about itself, and does to itself, with what can be observed from
 * outside. A shell started as a child reports its parent's process id and the user id. The calls
 * that end the process or lower its priority would disturb the test program, so they run in
 * death-test children that are judged by exit code.
 */
#include "core/current_process.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/run_process.h"

namespace {

std::string shell_output(char const* command) {
    auto run = run_shell(command, "", {}, nullptr, 0);
    EXPECT_TRUE(run.ok()) << run.error();
    return run.ok() ? run->output : std::string();
}

TEST(current_process, pid_and_elevation_as_a_child_sees_them) {
    EXPECT_EQ(shell_output("echo $PPID"), std::to_string(current_pid()) + "\n");
    EXPECT_EQ(is_elevated(), shell_output("id -u") == "0\n");
}

void end_with_seven() {
    // This text would land in the stderr that the death test matches, so its absence there shows
    // that no exit handler ran.
    std::atexit([] { std::fputs("exit handler ran", stderr); });
    terminate_current_process(7);
}

TEST(current_process, termination_skips_exit_handlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(end_with_seven(), testing::ExitedWithCode(7), testing::Not(testing::HasSubstr("handler")));
}

// ionice, from util-linux, reads the priority back independently.
void lower_priority_and_check() {
    set_current_process_background_priority();
    std::string const command = "ionice -p " + std::to_string(getpid());
    std::string const io = shell_output(command.c_str());
    int const nice_value = getpriority(PRIO_PROCESS, 0);
    // The death test prints this line when the exit code is not 0.
    std::fprintf(stderr, "nice %d, %s", nice_value, io.c_str());
    std::_Exit(nice_value >= 5 && io == "best-effort: prio 7\n" ? 0 : 1);
}

TEST(current_process, background_priority_lowers_cpu_and_io_priority) {
    if (system("command -v ionice >/dev/null") != 0) GTEST_SKIP() << "ionice is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(lower_priority_and_check(), testing::ExitedWithCode(0), "");
}

}  // namespace
