/*
 * Forks a child that calls the given work and sends one report through a pipe: the seconds taken,
 * the growth of its peak resident memory in KiB and the returned text, with a space between them.
 * The parent reads the report to its end, reaps the child and splits the three parts again, or
 * gives the signal number when one killed the child.
 */
#include "tests/support/measure_in_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/child_process.h"

namespace test_support {

namespace {

long resident_peak_kib() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

}  // namespace

measured_outcome measure_in_child(std::function<std::string()> const& work) {
    int report[2];
    if (pipe(report) != 0) return {"no pipe"};
    pid_t const pid = fork();
    if (pid == 0) {
        close(report[0]);
        // The peak starts afresh from what the child holds now.
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        long const before = resident_peak_kib();
        auto const start = std::chrono::steady_clock::now();
        std::string text = work();
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        text = std::to_string(seconds) + " " + std::to_string(resident_peak_kib() - before) + " " + text;
        // _exit leaves out the exit handlers and the stdio buffers copied from the parent, which
        // would otherwise run or be flushed twice.
        _exit(write(report[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1);
    }
    // With this end still open in the parent, the read below would never see the pipe close.
    close(report[1]);
    // Reading comes before waitpid: a report larger than the pipe holds would block the child in
    // write while the parent waited for its exit.
    std::string const text = read_until_closed(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    measured_outcome m;
    if (WIFSIGNALED(status)) {
        m.text = "the child was killed by signal " + std::to_string(WTERMSIG(status));
        return m;
    }
    char* rest = nullptr;
    // From "0.25 340 ok", strtod stops at the first space and strtol at the second, so rest points
    // at " ok". An empty report moves neither and ends up as a failed child.
    m.seconds = std::strtod(text.c_str(), &rest);
    m.peak_growth_kib = std::strtol(rest, &rest, 10);
    m.text = *rest == ' ' ? std::string(rest + 1) : "the child failed: " + text;
    return m;
}

}  // namespace test_support
