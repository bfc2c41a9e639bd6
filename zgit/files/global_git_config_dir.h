#pragma once
// The user's own git configuration folder.

#include <string>

namespace zgit {

// $XDG_CONFIG_HOME/git, else $HOME/.config/git, else empty; a "/" is added
// between when the variable lacks one at its end.
std::string global_git_config_dir();

}  // namespace zgit
