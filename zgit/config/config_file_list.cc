/*
 * Works out which configuration files apply outside a repository, from the git program's location
 * and the environment. The program is found first, because the system file may lie in an "etc"
 * folder next to the program's own folder. The list is then built in the order system, XDG,
 * global, each with its level, and a reader that lets later values win depends on that order.
 * Apart from that folder, the listed files are not checked for existence.
 */
#include "zgit/config/config_file_list.h"

#include <sys/stat.h>

#include <cstdlib>

#include "core/path_functions.h"
#include "zgit/config/config.h"

namespace zgit {

namespace {

// Takes off one slash at most, so that a path starting with "/" can be appended; "/" itself
// becomes empty.
std::string without_trailing_slash(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

bool is_file(std::string const& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool is_directory(std::string const& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char const* variable(char const* name) { return std::getenv(name); }

}  // namespace

std::string find_git_executable(substring setting) {
    std::string const path = without_trailing_slash(convert_from_native_path(setting));
    if (path.empty() || path[0] == '/') return path;
    if (char const* search = variable("PATH")) {
        substring rest(search);
        while (!rest.empty()) {
            char const* colon = rest.find(':');
            substring const dir(rest.begin, colon ? colon : rest.end);
            // After the last entry the rest becomes empty, which ends the loop.
            rest = colon ? substring(colon + 1, rest.end) : substring(rest.end, rest.end);
            // A relative entry would let the working folder pick the program.
            if (dir.empty() || *dir.begin != '/') continue;
            std::string const candidate = dir.str() + "/git";
            if (is_file(candidate)) return candidate;
        }
    }
    return "/usr/bin/git";
}

config_layers config_file_list(substring git_executable) {
    config_layers files;
    std::string const executable = find_git_executable(git_executable);

    std::string system = "/etc/gitconfig";
    size_t const last = executable.rfind('/');
    if (last != std::string::npos && last > 0) {
        size_t const second_last = executable.rfind('/', last - 1);
        if (second_last != std::string::npos) {
            // For "/usr/local/bin/git" the last two slashes are at 14 and 10, so the folder tried
            // is "/usr/local/etc". If it is no directory, "/etc/gitconfig" stays.
            std::string const etc = executable.substr(0, second_last) + "/etc";
            if (is_directory(etc)) system = etc + "/gitconfig";
        }
    }
    // Only being set matters: an empty GIT_CONFIG_SYSTEM still replaces the path.
    if (char const* pinned = variable("GIT_CONFIG_SYSTEM")) system = pinned;
    files.push_back({system, config_level_system});

    char const* xdg = variable("XDG_CONFIG_HOME");
    char const* home = variable("HOME");
    char const* global = variable("GIT_CONFIG_GLOBAL");
    // A pinned global file replaces the XDG file as well, as in git.
    if (!global && xdg && *xdg) {
        files.push_back({without_trailing_slash(convert_from_native_path(substring(xdg))) + "/git/config",
                         config_level_xdg});
    } else if (!global && home) {
        files.push_back({without_trailing_slash(convert_from_native_path(substring(home))) + "/.config/git/config",
                         config_level_xdg});
    }

    files.push_back({convert_from_native_path(substring(global ? global : "~/.gitconfig")), config_level_global});
    return files;
}

}  // namespace zgit
