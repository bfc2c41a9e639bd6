/*
 * Keeps the folders of the process in one static record that the getters read by reference. The
 * record is filled by init_paths, which chooses, creates and resolves the two root folders, or by
 * init_paths_from_args, which takes finished roots from a command line. Both locate the executable
 * first and derive the subfolders last, by appending fixed names to the roots. Until one of them
 * has run the getters return empty strings, and no lock guards the record, so it must be filled
 * before other threads read it.
 */
#include "core/application_paths.h"

#include <cstdlib>
#include <cstring>

#include "core/file_info.h"
#include "core/file_operations.h"
#include "core/log.h"
#include "core/path_functions.h"

namespace {

struct application_paths {
    std::string executable_fname;
    std::string executable_path;
    std::string application_path;
    std::string data_path;
    std::string local_data_path;
    std::string builtin_packages_path;
    std::string packages_path;
    std::string state_path;
    std::string lib_path;
    std::string log_path;
    std::string cache_path;
    bool development_mode = false;
};

// The record is constructed at the first call, so a getter works even during static
// initialisation. References stay valid for the life of the record, but filling it again changes
// the strings behind them.
application_paths& paths() {
    static application_paths stored;
    return stored;
}

// Access for the owner alone. It applies only to folders created here; an existing folder keeps
// its mode.
constexpr unsigned int folder_mode = 0700;
constexpr char const* product_name = "Corvane Text";
// These are application names, not folder names: application_data_path still turns them into
// paths.
constexpr char const* version_3_name = "Corvane Text 3";
constexpr char const* version_1_name = "Corvane Text 1";

// An empty variable counts as unset, so an empty HOME never turns into
// folders at the root.
char const* environment_value(char const* name) {
    char const* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// "Corvane Text 3" becomes "corvane-text-3", or "corvane-text-3-safe-mode" in safe mode. Only
// spaces and ASCII capitals change; other bytes pass through.
std::string folder_name(char const* app_name, bool safe_mode) {
    std::string name = app_name;
    for (char& c : name) {
        if (c == ' ') c = '-';
        else if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    if (safe_mode) name += "-safe-mode";
    return name;
}

// XDG_CONFIG_HOME-style base folder, created when missing.
std::string base_folder(char const* variable, char const* home, char const* fallback) {
    // A set variable is used as it stands, without home. Otherwise the fallback, which brings its
    // own slash, is appended: "/home/u" gives "/home/u/.config".
    char const* set = environment_value(variable);
    std::string base = set ? std::string(set) : std::string(home) + fallback;
    if (!directory_exists(base.c_str())) (void)create_dir(base.c_str(), folder_mode);
    return base;
}

bool is_symlink(std::string const& path) {
    // A path whose stat fails counts as no link.
    file_info info;
    return stat_symlink(path.c_str(), &info) && (info.flags & file_info::symlink);
}

// Creates a missing folder (one level; a failure shows later, where the
// folder is used). With `clear`, an existing folder is emptied; a link in
// its place is replaced rather than followed, so nothing outside is lost.
void ensure_folder(std::string const& path, bool clear) {
    if (path.empty()) return;
    // Must come before the directory test: once the link is gone the path counts as missing, and a
    // real folder is created in its place.
    if (clear && is_symlink(path)) (void)delete_file(path.c_str());
    if (directory_exists(path.c_str())) {
        if (clear) recurse_delete_dir_contents(path.c_str());
    } else {
        (void)create_dir(path.c_str(), folder_mode);
    }
}

std::string subfolder(std::string const& root, char const* name) {
    // An empty root stays empty instead of yielding "/Packages" at the top of the file system;
    // ensure_folder and delete_moved_folder both skip an empty path.
    return root.empty() ? std::string() : root + name;
}

// A folder of an older layout that now lives elsewhere goes away; a link is
// removed as a link, never followed.
void delete_moved_folder(std::string const& old_path, std::string const& new_path, char const* message) {
    // The comparison protects the live folder: when both roots are the same, as with a portable
    // "Data" folder, the old cache path is the current one.
    if (old_path.empty() || old_path == new_path || !directory_exists(old_path.c_str())) return;
    CORVANE_LOG_HERE << message << old_path;
    if (is_symlink(old_path)) (void)delete_file(old_path.c_str());
    else (void)recurse_delete_dir(old_path.c_str());
}

void set_executable_paths() {
    application_paths& p = paths();
    p.executable_fname = this_executable_path();
    p.executable_path = branch_path(p.executable_fname).str();
    p.application_path = p.executable_path;
    substring const dir(p.executable_path);
    p.development_mode = dir.find("build/x64") || dir.find("build/x32") || dir.find("build/gn/");
}

void derive_subfolders() {
    application_paths& p = paths();
    // Plain copies of the roots with a name appended, so a root changed afterwards leaves these
    // stale. Only the cache hangs off the local root.
    p.packages_path = subfolder(p.data_path, "/Packages");
    p.state_path = subfolder(p.data_path, "/Local");
    p.lib_path = subfolder(p.data_path, "/Lib");
    p.log_path = subfolder(p.data_path, "/Log");
    p.cache_path = subfolder(p.local_data_path, "/Cache");
}

// In a build tree the packages come from the source tree's "res" folder.
std::string builtin_packages_folder() {
    application_paths const& p = paths();
    if (!p.development_mode) return p.executable_path + "/Packages";
    // A trailing "/" lets a program directly inside build/x64 match too.
    std::string const dir = p.executable_path + "/";
    // "/work/build/x64/bin" gives "/work/res": everything from the pattern on is cut off.
    for (char const* pattern : {"/build/x64/", "/build/x32/", "/build/gn/"}) {
        std::string::size_type const at = dir.find(pattern);
        if (at != std::string::npos) return dir.substr(0, at) + "/res";
    }
    // The patterns need a slash on both sides, so "/w/mybuild/x64" matches none of them and ends
    // up here.
    return p.executable_path + "/res";
}

void resolve_in_place(std::string* path) {
    if (path->empty()) return;
    std::string resolved;
    // Resolves into a separate string, so a failure leaves the path as it was.
    if (resolve_path(path->c_str(), &resolved)) *path = std::move(resolved);
}

}  // namespace

std::string application_data_path(char const* app_name, bool safe_mode) {
    char const* home = environment_value("HOME");
    if (!home) return {};
    std::string old_location = std::string(home) + "/." + app_name;
    // Safe mode must not get this folder: init_paths empties the subfolders of a safe mode root,
    // which would wipe the user's normal data.
    if (!safe_mode && directory_exists(old_location.c_str())) return old_location;
    return base_folder("XDG_CONFIG_HOME", home, "/.config") + "/" + folder_name(app_name, safe_mode);
}

std::string local_application_data_path(char const* app_name, bool safe_mode) {
    char const* home = environment_value("HOME");
    if (!home) return {};
    return base_folder("XDG_CACHE_HOME", home, "/.cache") + "/" + folder_name(app_name, safe_mode);
}

void init_paths(char const* app_name, bool with_lib_and_log, bool safe_mode_by_shortcut, bool* safe_mode) {
    bool safe = safe_mode && *safe_mode;
    set_executable_paths();
    application_paths& p = paths();

    std::string name = app_name;
    // Gives a development build folders of its own. The longer name also differs from
    // product_name, so the version 3 handling below is skipped.
    if (p.development_mode) name += " Development";

    std::string normal_data, normal_local;
    std::string const portable = p.executable_path + "/Data";
    // A "Data" folder beside the executable wins over the home folders and serves as both roots.
    if (directory_exists(portable.c_str())) {
        p.data_path = portable;
        if (safe) {
            // The normal folders are remembered because the shortcut check below may still return
            // to them.
            normal_data = normal_local = p.data_path;
            p.data_path += " (Safe Mode)";
        }
        p.local_data_path = p.data_path;
    } else {
        if (safe) {
            normal_data = application_data_path(name.c_str(), false);
            normal_local = local_application_data_path(name.c_str(), false);
        }
        // Keep using the data of version 3 until this version has its own,
        // and move a still older layout out of the way.
        if (name == product_name) {
            std::string const new_data = application_data_path(name.c_str(), false);
            std::string const old_data = application_data_path(version_3_name, false);
            bool const new_exists = directory_exists(new_data.c_str());
            // A session file under "Options" marks the new folder as the older layout, so only a
            // folder without one counts as this version's own. Otherwise an existing version 3
            // folder is used, and failing that the older folder is renamed to the version 1
            // location, which frees the path for a fresh one.
            if (!new_exists || file_exists((new_data + "/Options/Session.corvane-session").c_str())) {
                if (directory_exists(old_data.c_str())) {
                    // In safe mode the name stays, so the safe folder is still named after this
                    // version; only the normal data folder, searched for the marker file below,
                    // becomes that of version 3.
                    if (safe) normal_data = old_data;
                    else name = version_3_name;
                } else if (new_exists) {
                    (void)rename_file(new_data.c_str(), application_data_path(version_1_name, false).c_str());
                }
            }
        }
        p.data_path = application_data_path(name.c_str(), safe);
        p.local_data_path = local_application_data_path(name.c_str(), safe);
    }

    // The marker file cancels safe mode only when it came from the shortcut. This has to be
    // settled before the first ensure_folder call, because from there on `safe` decides which
    // folders are emptied.
    if (safe && safe_mode_by_shortcut &&
        file_exists(subfolder(normal_data, "/.Disable Safe Mode Shortcut").c_str())) {
        p.data_path = normal_data;
        p.local_data_path = normal_local;
        safe = false;
    }

    // Created before resolving, so a first start resolves like later ones.
    ensure_folder(p.data_path, false);
    ensure_folder(p.local_data_path, false);
    resolve_in_place(&p.data_path);
    resolve_in_place(&p.local_data_path);

    p.builtin_packages_path = builtin_packages_folder();
    // Runs after resolving, since the subfolders copy the roots as they are at this moment.
    derive_subfolders();

    // Parents come before children here and below: ensure_folder creates one level only, and
    // emptying "Packages" afterwards would remove "User" again.
    ensure_folder(p.packages_path, safe);
    ensure_folder(subfolder(p.packages_path, "/User"), false);
    ensure_folder(p.state_path, safe);
    if (with_lib_and_log) {
        ensure_folder(p.lib_path, safe);
        ensure_folder(subfolder(p.lib_path, "/python33"), false);
        ensure_folder(subfolder(p.lib_path, "/python314"), false);
        ensure_folder(p.log_path, safe);
    }
    ensure_folder(subfolder(p.data_path, "/Installed Packages"), safe);
    ensure_folder(p.cache_path, safe);
    ensure_folder(subfolder(p.cache_path, "/Default"), false);

    delete_moved_folder(subfolder(p.data_path, "/Cache"), p.cache_path, "Deleting old cache path: ");
    delete_moved_folder(subfolder(p.data_path, "/Index"), subfolder(p.local_data_path, "/Index"),
                        "Deleting old index path: ");

    if (safe_mode) *safe_mode = safe;
}

void get_args_for_paths(std::vector<char const*>* args) {
    application_paths const& p = paths();
    // The order must match folders[0] to folders[2] in init_paths_from_args.
    args->push_back(p.data_path.c_str());
    args->push_back(p.local_data_path.c_str());
    args->push_back(p.builtin_packages_path.c_str());
}

bool init_paths_from_args(int count, char** folders) {
    if (count != 3 || !folders[0] || !folders[1] || !folders[2]) return false;
    set_executable_paths();
    application_paths& p = paths();
    // Taken as given, neither resolved nor created, so a child uses exactly the folders it was
    // handed.
    p.data_path = folders[0];
    p.local_data_path = folders[1];
    p.builtin_packages_path = folders[2];
    derive_subfolders();
    return true;
}

char const* find_arg_value(int argc, char** argv, substring name) {
    std::string const option = "--" + name.str();
    // Stops one short of the end so that argv[i + 1] exists: with argc 3 only argv[1] can be the
    // option, and one in last place is not found.
    for (int i = 1; i + 1 < argc; ++i) {
        if (option == argv[i]) return argv[i + 1];
    }
    return nullptr;
}

std::string const& get_executable_fname() { return paths().executable_fname; }
std::string const& get_executable_path() { return paths().executable_path; }
std::string const& get_application_path() { return paths().application_path; }
std::string const& get_data_path() { return paths().data_path; }
std::string const& get_local_data_path() { return paths().local_data_path; }
std::string const& get_builtin_packages_path() { return paths().builtin_packages_path; }
std::string const& get_packages_path() { return paths().packages_path; }
std::string const& get_state_path() { return paths().state_path; }
std::string const& get_lib_path() { return paths().lib_path; }
std::string const& get_log_path() { return paths().log_path; }
std::string const& get_cache_path() { return paths().cache_path; }
bool is_development_mode() { return paths().development_mode; }
