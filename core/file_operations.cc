/*
 * Wraps the POSIX calls for files, folders and links, turning their return codes into bool and
 * their C buffers into strings. Recursive deletion lists the whole tree first, then removes what
 * is not a folder, and last the folders from the deepest up, because rmdir takes only empty ones.
 */
#include "core/file_operations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file_info.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/scan_dir.h"

namespace {

// Folders reached through a symbolic link belong to someone else's tree.
bool is_own_folder(file_info const* entry, void*) { return !(entry->flags & file_info::symlink); }

}  // namespace

// An existing file at `to` is replaced, as rename does on POSIX.
bool rename_file(char const* from, char const* to) { return std::rename(from, to) == 0; }
bool delete_file(char const* path) { return unlink(path) == 0; }
bool create_dir(char const* path, unsigned int mode) { return mkdir(path, mode) == 0; }
bool delete_dir(char const* path) { return rmdir(path) == 0; }
bool create_symlink(char const* target, char const* link_path) { return symlink(target, link_path) == 0; }

bool create_dir_and_parents(char const* path, unsigned int mode) {
    if (path[0] != '/') return false;
    std::string prefix;
    // For "/a/b/c" the loop makes "/a" and "/a/b"; the full path is left to the last mkdir, whose
    // result is the answer.
    for (char const* p = path + 1; *p; ++p) {
        // Parents that exist already, or cannot be made, show in the last mkdir.
        if (*p == '/') (void)mkdir(prefix.assign(path, p).c_str(), mode);
    }
    return mkdir(path, mode) == 0;
}

void recurse_delete_dir_contents(char const* path) {
    // The paths of the entries point into this arena, so it has to live until the last loop is
    // done.
    memory_arena arena(4096);
    std::vector<file_info> entries;
    scan_dir(path, substring(), true, is_own_folder, nullptr, &entries, &arena);
    for (file_info const& entry : entries) {
        // unlink on a link removes the link and leaves its target alone. A failure is ignored so
        // that the remaining entries are still tried.
        if (!(entry.flags & file_info::directory)) (void)unlink(entry.path.str().c_str());
    }
    // Sorted by path, so every folder's children come after it.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->flags & file_info::directory) (void)rmdir(it->path.str().c_str());
    }
}

bool recurse_delete_dir(char const* path) {
    recurse_delete_dir_contents(path);
    return rmdir(path) == 0;
}

bool resolve_path(char const* path, std::string* out) {
    // Given a null buffer, realpath allocates the result itself, hence the free after the copy.
    char* resolved = realpath(path, nullptr);
    if (!resolved) {
        *out = path;
        return false;
    }
    *out = resolved;
    std::free(resolved);
    return true;
}

bool find_symlink_parent(char const* path, std::string* out) {
    std::string current = path;
    while (!current.empty()) {
        struct stat st;
        // lstat does not follow the last component, so a link is seen as such. With "/a/b/c" where
        // b is a link, the first round finds c and the second stops at "/a/b".
        if (lstat(current.c_str(), &st) != 0) return false;
        if (S_ISLNK(st.st_mode)) {
            *out = current;
            return true;
        }
        current = branch_path(current).str();
    }
    return false;
}

bool read_symlink(char const* path, std::string* out) {
    std::string buffer;
    // A target of 5000 bytes fills the 4096 buffer and is read again, whole, into 8192. One that
    // fills even 32768 gives false.
    for (unsigned long size = 4096; size <= 32768; size *= 2) {
        buffer.resize(size);
        ssize_t const n = readlink(path, buffer.data(), size);
        if (n < 0) return false;
        // A result that fills the buffer may have been cut.
        if (static_cast<unsigned long>(n) < size) {
            // readlink writes no terminating zero, so the length has to come from its result.
            out->assign(buffer.data(), static_cast<unsigned long>(n));
            return true;
        }
    }
    return false;
}

std::string get_current_directory() {
    char* cwd = getcwd(nullptr, 0);  // allocated to fit, however deep
    if (!cwd) return {};
    std::string result(cwd);
    std::free(cwd);
    return result;
}

void set_current_directory(char const* path) {
    if (chdir(path) != 0) CORVANE_LOG_HERE << "chdir failed";
}

bool read_xattrs(char const*, memory_arena*, std::vector<xattr>*) { return true; }
bool write_xattr(char const*, xattr const&) { return true; }
bool delete_xattr(char const*, char const*) { return false; }
