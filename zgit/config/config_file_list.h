#pragma once
// The configuration files outside the repository, in reading order: system,
// XDG (when one can be named and GIT_CONFIG_GLOBAL does not replace it) and
// global.

#include <string>
#include <vector>

#include "core/substring.h"

namespace zgit {

struct config_file {
    std::string path;
    int32_t level = 0;
};

// What a repository reads besides its own configuration.
using config_layers = std::vector<config_file>;

// `git_executable` is the user's setting ("git", a path, or empty). The
// system file lies beside the git found on PATH; without one the program is
// taken to be "/usr/bin/git". GIT_CONFIG_SYSTEM, XDG_CONFIG_HOME, HOME and
// GIT_CONFIG_GLOBAL are honoured.
config_layers config_file_list(substring git_executable);

// The git program the setting names: an absolute path or empty as given,
// else the first "git" found in an absolute folder of PATH, else
// "/usr/bin/git".
std::string find_git_executable(substring git_executable);

}  // namespace zgit
