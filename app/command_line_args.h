#pragma once
// The editor's command line: options, path arguments sorted into files,
// projects and workspaces, and the usage text.

#include <string>
#include <vector>

#include "core/substring.h"

struct command_line_args {
    std::vector<std::string> files;       // absolute paths of files and folders
    std::vector<std::string> projects;    // absolute paths
    std::vector<std::string> workspaces;  // absolute paths
    std::vector<std::string> commands;    // as written: a name, optionally a space and JSON arguments
    std::string activation_token;         // filled only when the record is handed to a running instance
    char const* argv0 = nullptr;          // argv[0], or the value of "--fwdargv0"; never handed over
    bool debug = false;
    bool multi_instance = false;
    bool new_window = false;
    bool add = false;
    bool wait = false;
    bool background = false;
    bool stay = false;
    bool help = false;
    bool version = false;
    bool safe_mode = false;
    bool read_stdin = false;    // "-": edit standard input
    bool write_stdout = false;  // set when handing over: write the edited input back to standard output
};

// Fills `args` from the program's arguments; flags already set stay set.
// Relative paths are taken against the current directory, read once here.
// Options that take a value are ignored when they come last; unknown "--"
// options are ignored ("--crawl", "--detached" and "--launch-or-new-window"
// are looked for by main itself).
void parse_command_line(int argc, char const* const* argv, command_line_args* args);

// Makes `argument` absolute against `current_dir` (a leading "~" stands for
// the home folder) and files it by its extension: "corvane-project" into
// projects, "corvane-workspace" into workspaces, anything else into files.
// An argument that names nothing (empty, or "~" or "~/" alone) is dropped.
void classify_path_argument(substring current_dir, substring argument, command_line_args* args);

// Prints the usage text to standard output, naming the program `program_name`.
void print_usage(substring program_name);
