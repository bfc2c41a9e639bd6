/*
 * Reads the environment anew on each call; a variable set to nothing counts as unset.
 */
#include "zgit/files/global_git_config_dir.h"

#include <cstdlib>

namespace zgit {

namespace {
std::string joined(char const* dir, char const* tail) {
    std::string path = dir;
    // back() needs a non-empty dir, which both callers check first.
    if (path.back() != '/') path += '/';
    return path + tail;
}
}  // namespace

std::string global_git_config_dir() {
    char const* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return joined(xdg, "git");
    char const* home = std::getenv("HOME");
    if (home && *home) return joined(home, ".config/git");
    return {};
}

}  // namespace zgit
