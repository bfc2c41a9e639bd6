#pragma once
// Starting child processes: vfork and exec with standard streams taken from
// pipes, a replaced or extended environment, a working folder and no other
// inherited descriptors. A program that cannot be started, or a working
// folder that cannot be entered, comes back as a failed result, reported by
// the child through a private error pipe before it would run anything.

#include <string>

#include "core/basic_hash_set.h"
#include "core/pipe_files.h"
#include "core/process_handle.h"
#include "core/result.h"
#include "core/substring.h"

// Variable name to value.
using process_environment = basic_hash_map<std::string, std::string>;

// Flags of spawn_process. Other bits are accepted and ignored.
enum : unsigned int {
    spawn_clear_environment = 1,   // the child gets only the given variables
    spawn_detached = 2,            // standard streams on /dev/null, a session of its own
    spawn_search_path = 4,         // look the program up in PATH
    spawn_keep_descriptors = 8,    // do not close the inherited descriptors 4 and up
    spawn_process_group = 16,      // a process group of its own, so its children can be ended with it
};

// The text in single quotes for a POSIX shell; each ' and ! inside becomes
// quote, backslash, the character, quote:  it's!  ->  'it'\''s'\!''
// Every piece of outside text (file names, settings, user input) that goes
// into a command line for spawn_shell or run_shell must pass through this,
// or the shell will read it as commands.
std::string quote_process_argument(substring text);

// "/bin/sh".
char const* native_shell();

// Closes descriptors 4 and up, to the soft RLIMIT_NOFILE. Only for a forked
// child about to exec: it may end the process.
void close_files_before_exec();

// Starts `file` with `argv` (ending in null). A null `in`, `out` or `err`
// leaves that stream inherited; `out` and `err` may be the same pipe. The
// child's ends of the given pipes are closed here. With an empty `env` and
// without spawn_clear_environment the child inherits the environment;
// otherwise it gets the inherited variables not named in `env` (unless
// spawn_clear_environment), then those of `env`. A null `working_dir` keeps
// the current folder.
result<process_handle, basic_error> spawn_process(char const* file, char const** argv, process_environment&& env,
                                                  pipe_files* in, pipe_files* out, pipe_files* err,
                                                  char const* working_dir, unsigned int flags);

// /bin/sh -c command. The command is shell text: quote what is not yours.
result<process_handle, basic_error> spawn_shell(char const* command, process_environment&& env, pipe_files* in,
                                                pipe_files* out, pipe_files* err, char const* working_dir,
                                                unsigned int flags);
