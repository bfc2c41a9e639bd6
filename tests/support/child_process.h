#pragma once
// A program the test starts and watches: its own environment (the test's,
// changed), its standard output and error read separately, its end awaited
// with a bound, and it is never left running.

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// "NAME=value" sets a variable, a bare "NAME" removes it.
using environment_changes = std::vector<std::string>;

// The test's environment with the changes made, as "NAME=value" entries.
std::vector<std::string> changed_environment(environment_changes const& changes);

class child_process {
public:
    // Starts argv[0] (a path). started() is false when it could not be.
    child_process(std::vector<std::string> const& argv, environment_changes const& changes);
    // Kills a child still running and reaps it.
    ~child_process();
    child_process(child_process const&) = delete;
    child_process& operator=(child_process const&) = delete;

    bool started() const { return pid > 0; }
    pid_t process_id() const { return pid; }

    // Reads until standard output holds `text`; false when the child closed
    // its output or `timeout_ms` passed first.
    bool wait_for_output(std::string const& text, int timeout_ms);

    // Reads both outputs to their end and reaps the child, killing it after
    // `timeout_ms`. Returns the exit status, or 128 + the signal that ended it.
    int finish(int timeout_ms);

    std::string const& out() const { return out_text; }
    std::string const& err() const { return err_text; }
    // The signal that ended the child, 0 when it exited.
    int end_signal() const { return signal_number; }
    bool dumped_core() const { return core; }

private:
    // Reads what is ready within `timeout_ms`; false once both pipes closed.
    bool read_some(int timeout_ms);

    pid_t pid = -1;
    int out_fd = -1;
    int err_fd = -1;
    std::string out_text;
    std::string err_text;
    int signal_number = 0;
    bool core = false;
};

// Starts, finishes within two minutes, and returns the child.
struct child_result {
    int status = -1;
    std::string out;
    std::string err;
};
child_result run_child(std::vector<std::string> const& argv, environment_changes const& changes);

// Everything written to `fd` until its last writer closes it; closes `fd`.
std::string read_until_closed(int fd);

}  // namespace test_support
