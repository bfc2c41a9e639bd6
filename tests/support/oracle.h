#pragma once
// Helpers for differential tests: run an independent program (python3, iconv,
// md5sum, ...) on bytes we choose and read back what it prints.

#include <string>
#include <vector>

namespace test_support {

struct command_output {
    int exit_status = -1;  // the child's exit code, 128 + signal when killed
    std::string out;       // everything it wrote to standard output
};

// Runs argv[0] (searched on PATH) with `input` on its standard input.
// Standard error is passed through to the test's own.
command_output run_command(std::vector<std::string> const& argv, std::string const& input = {});

// Runs `python3 -c script` with the given arguments and input; fails the
// calling test (ADD_FAILURE) when python3 exits non-zero.
std::string run_python(std::string const& script, std::string const& input = {},
                       std::vector<std::string> const& args = {});

// True when a program of that name is on PATH.
bool have_program(std::string const& name);

// The project's source folder, and the shared test data beside it
// ("<source>/../shared/testdata").
std::string source_dir();
std::string shared_testdata_dir();

}  // namespace test_support
