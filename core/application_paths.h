#pragma once
// Where the program and its data live: the executable and its folder, the
// user's data folder (settings, packages, sessions), the local data folder
// (caches and indexes), the shipped packages and the subfolders of each.
// Worked out once at start-up, on the main thread before other threads
// start, and read through the getters for the rest of the process. Child
// processes receive the three root folders on their command line instead.

#include <string>
#include <vector>

#include "core/substring.h"

// The data folder for an application name: the old location HOME + "/." +
// the name when it exists (not in safe mode), else a folder under
// XDG_CONFIG_HOME (or HOME/.config). Empty when HOME is unset.
std::string application_data_path(char const* app_name, bool safe_mode);
// The same under XDG_CACHE_HOME (or HOME/.cache), without an old location.
std::string local_application_data_path(char const* app_name, bool safe_mode);

// Computes every path and creates the folders. Reads the flag behind
// `safe_mode` (null means off) and writes back the final decision; safe mode
// uses a separate data folder whose subfolders are emptied at every start.
void init_paths(char const* app_name, bool with_lib_and_log, bool safe_mode_by_shortcut, bool* safe_mode);

// Appends the data, local data and built-in packages folders, in that order,
// for a child's command line. The pointers refer to the stored strings.
void get_args_for_paths(std::vector<char const*>* args);
// In a child: takes the three folders of get_args_for_paths and derives the
// rest. Creates no folders. False, changing nothing, unless count is 3 and
// all three are given (a missing option of find_arg_value is null).
bool init_paths_from_args(int count, char** paths);

// The argument after the first "--" + name among argv[1] .. argv[argc - 2];
// null when there is none.
char const* find_arg_value(int argc, char** argv, substring name);

std::string const& get_executable_fname();
std::string const& get_executable_path();
std::string const& get_application_path();
std::string const& get_data_path();
std::string const& get_local_data_path();
std::string const& get_builtin_packages_path();
std::string const& get_packages_path();  // data + "/Packages"
std::string const& get_state_path();     // data + "/Local"
std::string const& get_lib_path();       // data + "/Lib"
std::string const& get_log_path();       // data + "/Log"
std::string const& get_cache_path();     // local data + "/Cache"

// True when the program runs from a build tree.
bool is_development_mode();
