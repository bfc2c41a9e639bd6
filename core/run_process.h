#pragma once
// Running a program to its end: its standard input fed from a string, its
// standard output and error collected, its exit status returned.

#include <string>

#include "core/result.h"
#include "core/spawn_process.h"
#include "core/substring.h"

struct process_result {
    std::string output;        // what it wrote to standard output
    std::string error_output;  // what it wrote to standard error
    int exit_status = 0;       // exit code, or 128 + the signal that ended it
    bool status_known = false;
};

// Feeds `input` and drains both outputs together, so a child that writes a
// lot before reading everything cannot dead-lock with us. A child that stops
// reading early only cuts its input short. Arguments as for spawn_process.
result<process_result, basic_error> run_process(char const* file, char const** argv, substring input,
                                                process_environment&& env, char const* working_dir,
                                                unsigned int flags);

// /bin/sh -c command. The command is shell text: quote what is not yours
// with quote_process_argument.
result<process_result, basic_error> run_shell(char const* command, substring input, process_environment&& env,
                                              char const* working_dir, unsigned int flags);
