/*
 * Runs real programs through run_process() and run_shell() and checks the collected output, error
 * output and exit status. Large inputs from fixed seeds keep both directions of the pipes busy, so
 * a side that waits its turn would hang. One test runs the same shell commands through Python's
 * subprocess and compares the results as hex text; the last one covers a program and a folder that
 * do not exist.
 */
#include "core/run_process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/core/child_processes.h"
#include "tests/support/oracle.h"

namespace {

std::string random_bytes(unsigned long size, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes in each run;
    // keeping the low bits of each number yields zero bytes and non-text too.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(generator());
    return bytes;
}

// 8 << 20 is 8388608 bytes, far more than a pipe holds by default, so a writer must be drained
// while it writes.
constexpr unsigned long big = 8 << 20;

TEST(run_process, cat_passes_eight_megabytes_through_unchanged) {
    std::string const input = random_bytes(big, 1);
    char const* argv[] = {"cat", nullptr};
    auto run = run_process("cat", argv, input, {}, nullptr, spawn_search_path);
    ASSERT_TRUE(run.ok()) << run.error();
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not megabytes of random
    // bytes.
    EXPECT_TRUE(run->output == input) << run->output.size() << " bytes came back";
    EXPECT_TRUE(run->error_output.empty());
    EXPECT_TRUE(run->status_known);
    EXPECT_EQ(run->exit_status, 0);
}

// The child writes both outputs while it is still reading: neither side may
// wait for the other.
TEST(run_process, eight_megabytes_in_while_as_much_comes_out_on_both_streams) {
    std::string const input = random_bytes(big, 2);
    // tee copies its input to stdout and to the named file, so 8 MB in brings 16 MB back.
    char const* argv[] = {"tee", "/dev/stderr", nullptr};
    auto run = run_process("tee", argv, input, {}, nullptr, spawn_search_path);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_TRUE(run->output == input) << run->output.size() << " bytes on stdout";
    EXPECT_TRUE(run->error_output == input) << run->error_output.size() << " bytes on stderr";
    EXPECT_EQ(run->exit_status, 0);

    run = run_shell("cat >&2", input, {}, nullptr, 0);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_TRUE(run->output.empty());
    EXPECT_TRUE(run->error_output == input) << run->error_output.size() << " bytes on stderr";
}

// A child that stops reading must not end us with SIGPIPE.
TEST(run_process, a_child_that_leaves_its_input_unread_only_cuts_it_short) {
    std::string const input = random_bytes(big, 3);
    // The shell exits without reading, so writing the rest fails with a broken pipe; the run still
    // succeeds and reports the child's own status.
    auto run = run_shell("exit 3", input, {}, nullptr, 0);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->exit_status, 3);

    run = run_shell("head -c 10", input, {}, nullptr, 0);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->output, input.substr(0, 10));
    EXPECT_EQ(run->exit_status, 0);
}

TEST(run_process, empty_input_is_an_immediate_end_of_file) {
    // wc prints its count only at end of file, so an input left open would hang here.
    auto run = run_shell("wc -c; printf warn >&2; exit 4", "", {}, nullptr, 0);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->output, "0\n");
    EXPECT_EQ(run->error_output, "warn");
    EXPECT_EQ(run->exit_status, 4);
}

std::string hex_of(std::string const& bytes) {
    static char const digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, because a negative char would index digits out of range. The high half comes
    // first, as in Python's hex(): byte 10 becomes "0a".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Python runs the same commands with the same input; both see the same thing.
TEST(run_process, outputs_and_status_match_python_subprocess) {
    char const* const commands[] = {
        "tr a-z A-Z", "sort -r", "printf 'x\\0y'; printf 'e\\n' >&2", "kill -TERM $$", "cat; exit 9",
    };
    std::string const input = "banana\napple\ncherry\n";
    for (char const* command : commands) {
        // Python reports death by a signal as a negative code. SIGTERM gives -15, which the script
        // turns into 128 + 15 = 143, the form run_shell() is expected to return.
        std::string const expected = test_support::run_python(
            "import subprocess, sys\n"
            "r = subprocess.run(['/bin/sh', '-c', sys.argv[1]], input=sys.stdin.buffer.read(), capture_output=True)\n"
            "code = 128 - r.returncode if r.returncode < 0 else r.returncode\n"
            "print(r.stdout.hex(), r.stderr.hex(), code, sep='|')\n",
            input, {command});
        auto run = run_shell(command, input, {}, nullptr, 0);
        ASSERT_TRUE(run.ok()) << run.error();
        std::string const ours =
            hex_of(run->output) + "|" + hex_of(run->error_output) + "|" + std::to_string(run->exit_status) + "\n";
        EXPECT_EQ(ours, expected) << command;
    }
}

TEST(run_process, start_failures_come_back_as_errors) {
    char const* argv[] = {"/nonexistent/program", nullptr};
    auto run = run_process(argv[0], argv, "input", {}, nullptr, 0);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().message,
              test_support::run_python("import os, errno, sys; sys.stdout.write(os.strerror(errno.ENOENT))"));

    // The command itself could run; it is the missing folder that makes the start fail.
    run = run_shell("true", "", {}, "/nonexistent/folder", 0);
    EXPECT_FALSE(run.ok());
    // Neither failed start may leave a child process behind.
    EXPECT_TRUE(child_processes::children().empty());
}

}  // namespace
