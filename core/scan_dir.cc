/*
 * Lists folders in two ways. The single-folder scan reads raw directory records, sorts them by
 * inode and stats each name relative to the open folder, so its paths are bare names. The pattern
 * scan walks by full path, optionally into subfolders, remembers visited folders to stop link
 * cycles, and sorts its results by path at the end. Both stat through links, so an entry describes
 * the link's target, and both put the returned names in the caller's arena.
 */
#include "core/scan_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/wildcard_match.h"

namespace {

bool is_dot_or_dot_dot(char const* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The flags of an entry from its stat: a folder, hidden, or a folder reached
// through a link (which takes one more lstat, for folders only).
uint32_t entry_flags(char const* full_path, char const* name, struct stat const& st) {
    uint32_t flags = 0;
    if (S_ISDIR(st.st_mode)) {
        flags |= file_info::directory;
        struct stat link;
        // The given stat followed any link, so only an lstat can tell a linked folder from a real
        // one. Links to files get no mark.
        if (lstat(full_path, &link) == 0 && S_ISLNK(link.st_mode)) flags |= file_info::symlink;
    }
    if (name[0] == '.') flags |= file_info::hidden;
    return flags;
}

// folder + "/" + name; the root needs no second "/".
void join(substring folder, char const* name, std::string* out) {
    out->assign(folder.begin, folder.length());
    // "/usr" and "bin" give "/usr/bin"; "/" and "etc" give "/etc".
    if (out->empty() || out->back() != '/') *out += '/';
    *out += name;
}

// Owns the directory stream and closes it on scope exit. After a failed open, next must not be
// called, so callers test is_open first.
class dir_reader {
public:
    explicit dir_reader(char const* path) : dir(opendir(path)) {}
    ~dir_reader() {
        if (dir) closedir(dir);
    }
    dir_reader(dir_reader const&) = delete;
    dir_reader& operator=(dir_reader const&) = delete;

    bool is_open() const { return dir != nullptr; }
    // The next entry but "." and ".."; null at the end.
    dirent* next() {
        while (dirent* entry = readdir(dir)) {
            if (!is_dot_or_dot_dot(entry->d_name)) return entry;
        }
        return nullptr;
    }

private:
    DIR* dir;
};

// The listed folder's own status into *self: from its open descriptor, else
// from its path; false leaves the fields of an unknown file.
bool folder_status(int descriptor, char const* path, file_info* self) {
    struct stat st;
    // A folder without read permission cannot be opened, yet a stat of its path can still succeed.
    bool const ok = descriptor >= 0 ? fstat(descriptor, &st) == 0 : stat(path, &st) == 0;
    if (!ok) {
        *self = file_info();
        return false;
    }
    set_stat_fields(st, self);
    self->flags = file_info::directory;
    return true;
}

// The entries of an open folder, "." and ".." left out, with their names in
// `arena`; `flags` holds the folder's own type of each entry for now.
void read_entries(int descriptor, single_dir_scan const& how, std::vector<file_info>* out, memory_arena* arena) {
    // Aligned because the records are read in place as dirent64.
    alignas(dirent64) char buffer[32 * 1024];
    while (true) {
        ssize_t const n = getdents64(descriptor, buffer, sizeof buffer);
        // Zero is the end of the folder and a negative value an error; either way the entries
        // gathered so far are kept.
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            auto const* entry = reinterpret_cast<dirent64 const*>(buffer + at);
            // Records vary in length. Stepping on before the tests below lets each `continue` land
            // on the next record.
            at += entry->d_reclen;
            if (is_dot_or_dot_dot(entry->d_name)) continue;
            substring const name(entry->d_name);
            bool const known = entry->d_type == DT_DIR || entry->d_type == DT_REG;
            // The callback is asked only when the record itself says folder or regular file. Links
            // and unknown types pass unasked, since their real type needs a stat.
            if (how.wanted && known && !how.wanted(name, entry->d_type == DT_DIR, how.user)) continue;
            file_info info;
            char const* const copy = dupcstr(name, arena);  // NUL-terminated for the stat
            info.path = substring(copy, copy + name.length());
            info.inode = entry->d_ino;
            info.flags = entry->d_type;
            out->push_back(info);
        }
    }
}

}  // namespace

void scan_single_dir(substring dir, std::vector<file_info>* out, memory_arena* arena, single_dir_scan const& how) {
    std::string const folder = dir.str();
    int const at = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    file_info own;
    bool const own_known = (how.self || how.skip_folder_stats) && folder_status(at, folder.c_str(), &own);
    // Filled in even when the folder could not be opened, so this comes before the early return.
    if (how.self) *how.self = own;
    if (at < 0) return;
    read_entries(at, how, out, arena);
    // Stats in inode order tend to cause fewer disk seeks. The sort and the loop below cover the
    // whole vector and read its flags as record types, so *out must be empty on entry.
    std::sort(out->begin(), out->end(), cmp_inode);

    // Entries are stat'ed relative to the open folder: no walk of the whole
    // path for each.
    bool const skip_folders = how.skip_folder_stats && own_known;
    for (file_info& info : *out) {
        // Taken now, because the flags field is about to be overwritten with the final flags.
        unsigned char const type = static_cast<unsigned char>(info.flags);
        uint32_t const hidden = info.path.begin[0] == '.' ? file_info::hidden : 0;
        if (skip_folders && type == DT_DIR) {
            info.device = own.device;
            info.flags = file_info::directory | hidden;
            continue;
        }
        struct stat st;
        // A dangling link, or an entry deleted since the listing, stays in the results, marked by
        // -1 for its size and times.
        if (fstatat(at, info.path.begin, &st, 0) != 0) {
            info.size = info.write_time = info.change_time = -1;
            info.device = 0;
            info.flags = 0;
            continue;
        }
        set_stat_fields(st, &info);
        uint32_t flags = hidden;
        if (S_ISDIR(st.st_mode)) {
            flags |= file_info::directory;
            struct stat link;
            // The record type settles most cases without a call; only an unknown type costs a
            // second stat that does not follow the link.
            bool const is_link = type == DT_LNK || (type == DT_UNKNOWN && fstatat(at, info.path.begin, &link,
                                                                                   AT_SYMLINK_NOFOLLOW) == 0 &&
                                                    S_ISLNK(link.st_mode));
            if (is_link) flags |= file_info::symlink;
        }
        info.flags = flags;
    }
    close(at);
}

void scan_dir(substring dir, substring pattern, bool recursive, bool (*filter)(file_info const*, void*), void* user,
              std::vector<file_info>* out, memory_arena* arena) {
    // One trailing "/" goes, but the root stays itself.
    if (dir.length() >= 2 && dir.end[-1] == '/') --dir.end;
    // Holds the paths of folders still to be walked, apart from the caller's arena, and goes away
    // on return.
    memory_arena folder_paths(64 * 1024);
    char const* const root = dupcstr(dir, &folder_paths);
    struct stat st;
    if (stat(root, &st) != 0) return;

    std::vector<char const*> pending{root};
    std::set<std::pair<uint64_t, uint64_t>> visited;  // (inode, device)
    // Entering the root here keeps a link back to it from being walked again. Inode 0 is taken as
    // no identity and is not tracked.
    if (st.st_ino != 0) visited.emplace(st.st_ino, st.st_dev);

    std::string full_path;
    while (!pending.empty()) {
        char const* const folder = pending.back();
        pending.pop_back();
        dir_reader reader(folder);
        if (!reader.is_open()) continue;
        while (dirent* entry = reader.next()) {
            char const* const name = entry->d_name;
            bool const matched = wildcard_match(pattern, name, false);
            // A recursive scan must go on past a name that does not match, since it may be a
            // folder with matches inside.
            if (!matched && !recursive) continue;
            join(folder, name, &full_path);
            if (stat(full_path.c_str(), &st) != 0) continue;

            file_info info;
            info.path = substring(dupcstr(full_path, arena));
            set_stat_fields(st, &info);
            info.flags = entry_flags(full_path.c_str(), name, st);
            if (matched) out->push_back(info);

            if (!recursive || !(info.flags & file_info::directory)) continue;
            // Decides only about descending: a folder refused here is already in the results if
            // its name matched. It runs before the visited check, so a refused folder can still be
            // entered by another path.
            if (filter && !filter(&info, user)) continue;
            // With a link /a/loop to /a and a scan of /a, the link can be listed, but its inode
            // and device are already in the set, so it is not entered.
            if (info.inode != 0 && !visited.emplace(info.inode, info.device).second) continue;
            pending.push_back(dupcstr(full_path, &folder_paths));
        }
    }

    path_compare_function const compare = detect_path_functions(dir, false).compare;
    // The walk is a stack, so entries arrive in no useful order. Entries already in *out are
    // sorted in with the new ones.
    std::sort(out->begin(), out->end(),
              [compare](file_info const& a, file_info const& b) { return cmp_file_info(a, b, compare); });
}
