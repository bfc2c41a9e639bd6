#pragma once
// Finding the maker's separate git client on disk: its executable beside the
// editor's installation or in /opt, and the preferences file of its
// installation. Only the file system is read; nothing is run, and neither
// PATH nor the home folder is searched for the executable.

#include <string>

#include "core/substring.h"

// The client's executable, or "" when it is not installed. `editor_dir` is
// the editor executable's folder and `fallback` the system-wide location;
// callers other than tests take the defaults.
std::string locate_merge_executable(substring editor_dir, substring fallback);
std::string locate_merge_executable();

// The client's user preferences file for its executable (which may be ""):
// inside a portable "Data" folder beside it when there is one, else in the
// per-user data folder. The file need not exist.
std::string locate_merge_preferences(substring executable);
