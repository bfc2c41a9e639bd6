/*
 * Locates a repository in two stages. The upward walk stops at the first folder that qualifies and
 * returns just its path; resolving then examines that folder's ".git" and settles the git folder
 * and the work tree. Both stages share small helpers that query `fs`, and a git folder named by a
 * pointer file is accepted only after a look at what it holds.
 */
#include "zgit/repository/discovery.h"

#include "core/path_functions.h"
#include "zgit/config/load_config.h"

namespace zgit {

namespace {

bool is_file(file_system* fs, std::string const& path) {
    file_stat st;
    if (!fs->lstat(path.c_str(), &st)) return false;
    // A link counts as the entry it names.
    return (st.kind & kind_symlink) ? !fs->is_dir(path.c_str()) : !(st.kind & kind_directory);
}

bool is_dir(file_system* fs, std::string const& path) { return fs->is_dir(path.c_str()); }

bool exists(file_system* fs, std::string const& path) {
    file_stat st;
    return fs->lstat(path.c_str(), &st);
}

std::string without_trailing_slash(std::string path) {
    // The size test keeps "/" itself intact.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::optional<std::string> read_text(file_system* fs, std::string const& path) {
    auto contents = fs->read_file(path, true, size_limit::refs_limit);
    if (!contents.ok()) return std::nullopt;
    return std::string(contents.value()->data(), contents.value()->size());
}

// The folder "commondir" names, without checking what it holds.
std::optional<std::string> named_common_dir(file_system* fs, substring git_dir) {
    std::optional<std::string> text = read_text(fs, git_dir.str() + "/commondir");
    if (!text) return std::nullopt;
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    if (text->empty()) return std::nullopt;
    // A linked work tree's git folder usually holds "../..", which is taken from `git_dir`: two
    // levels above "/r/.git/worktrees/w" is "/r/.git".
    return without_trailing_slash(make_full_path(git_dir, *text));
}

bool has_objects_and_refs(file_system* fs, std::string const& folder) {
    return is_dir(fs, folder + "/objects") && is_dir(fs, folder + "/refs");
}

}  // namespace

// The strict test: all four entries must be in the folder itself. A linked work tree's git folder
// normally keeps refs and objects elsewhere and needs looks_like_git_directory instead.
bool is_git_directory(file_system* fs, substring folder) {
    std::string const base = folder.str();
    return is_file(fs, base + "/config") && is_dir(fs, base + "/refs") && is_dir(fs, base + "/objects") &&
           is_file(fs, base + "/HEAD");
}

bool looks_like_git_directory(file_system* fs, substring folder) {
    std::string const base = folder.str();
    if (!is_file(fs, base + "/HEAD")) return false;
    if (has_objects_and_refs(fs, base)) return true;
    std::optional<std::string> const common = named_common_dir(fs, folder);
    return common && has_objects_and_refs(fs, *common);
}

std::string read_common_dir(file_system* fs, substring git_dir) {
    std::optional<std::string> const common = named_common_dir(fs, git_dir);
    if (common && is_file(fs, *common + "/HEAD") && has_objects_and_refs(fs, *common)) return *common;
    return git_dir.str();
}

bool read_core_worktree(file_system* fs, substring git_dir, std::string* work_tree) {
    SP<config> const loaded = load_config_file(fs, nullptr, git_dir, git_dir.str() + "/config");
    if (!loaded) return false;
    substring value;
    if (!find_value(*loaded, "core.worktree", &value)) return false;
    if (work_tree) *work_tree = without_trailing_slash(make_full_path(git_dir, convert_from_native_path(value)));
    return true;
}

std::string find_repository_root(file_system* fs, substring path) {
    std::string folder = path.str();
    // Turns "/" into an empty string, which ends the loop before it starts.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    while (!folder.empty()) {
        std::string const dot_git = folder + "/.git";
        // Existence is enough here: an unusable ".git" also ends the walk, and judging it is left
        // to resolve_repository.
        if (exists(fs, dot_git)) return folder;
        // A separate git folder that sets no core.worktree does not stop the walk, which goes on
        // to the parent.
        if (is_git_directory(fs, folder) && read_core_worktree(fs, folder)) return folder;
        folder = branch_path(folder).str();
    }
    return {};
}

std::optional<repository_location> resolve_repository(file_system* fs, std::string folder) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (folder.empty() || !is_dir(fs, folder)) return std::nullopt;
    std::string const dot_git = folder + "/.git";
    if (is_dir(fs, dot_git)) {
        // A ".git" folder that fails the test is final: `folder` is not then tried as a separate
        // git folder, as it is after an unusable ".git" file.
        if (!is_git_directory(fs, dot_git)) return std::nullopt;
        std::string work_tree;
        if (read_core_worktree(fs, dot_git, &work_tree)) return repository_location{dot_git, work_tree, true};
        return repository_location{dot_git, std::move(folder), false};
    }
    if (std::optional<std::string> const text = read_text(fs, dot_git); text && text->starts_with("gitdir: ")) {
        // 8 is the length of "gitdir: ". For "gitdir: ../r/.git" and a newline, the newline is at
        // 17, so 17 - 8 = 9 characters are kept.
        size_t const end = text->find_first_of("\r\n", 8);
        std::string const value = text->substr(8, end == std::string::npos ? std::string::npos : end - 8);
        std::string const git_dir = without_trailing_slash(make_full_path(folder, convert_from_native_path(value)));
        // The looser test, because a linked work tree's git folder relies on its common folder.
        // `folder` is moved from only on the way out, so the check below can still use it.
        if (looks_like_git_directory(fs, git_dir)) return repository_location{git_dir, std::move(folder), false};
    }
    std::string work_tree;
    if (is_git_directory(fs, folder) && read_core_worktree(fs, folder, &work_tree))
        return repository_location{folder, work_tree, true};
    return std::nullopt;
}

}  // namespace zgit
