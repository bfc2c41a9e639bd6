/*
 * Lists directories and opens or reads files with Linux system calls. Listings and
 * read_file_beneath enter folders through descriptors, so that no link below the root is followed,
 * while read_file and open_file take a whole path and follow links only when asked. Files are
 * stat'ed first, to refuse wrong kinds and sizes early, and again once open, because the path may
 * have changed in between. Two process-wide flags remember what the kernel refused, so later calls
 * skip the futile attempt. Descriptors are closed on each way out unless the returned object owns
 * them.
 */
#include "zgit/files/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/string_buffer.h"
#include "zgit/files/plain_names.h"

namespace zgit {

namespace {

// Set once the kernel refuses O_NOATIME (we do not own the file); from then
// on no open asks for it.
std::atomic<bool> noatime_refused{false};

// The largest value name_length can hold in its 16 bits; longer names are skipped, so the casts to
// uint16_t lose nothing.
constexpr unsigned long longest_name = 65535;

// A macro, so that __LINE__ is the line where it is used.
#define LOCATION(function) (source_code_location{function, __FILE__, __LINE__})

int64_t nanoseconds(timespec t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Takes separate pointers because file_stat and dir_entry share these fields but not a type. The
// kind is left to the caller.
void fill_stat_fields(struct stat const& st, int64_t* size, int64_t* mtime, int64_t* ctime, uint64_t* inode,
                      uint64_t* device) {
    *size = st.st_size;
    *mtime = nanoseconds(st.st_mtim);
    *ctime = nanoseconds(st.st_ctim);
    *inode = st.st_ino;
    *device = st.st_dev;
}

// The kind of an lstat: the owner's execute bit makes a file executable.
uint32_t lstat_kind(mode_t mode) {
    // The file type is a value inside mode, not a set of bits, so at most one test holds. A
    // regular file without the owner's execute bit ends at 0.
    if (S_ISDIR(mode)) return kind_directory;
    if (S_ISLNK(mode)) return kind_symlink;
    if (S_ISREG(mode) && (mode & S_IXUSR)) return kind_executable;
    if (S_ISSOCK(mode)) return kind_socket;
    if (S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode)) return kind_special;
    return 0;
}

bool is_dot_or_dot_dot(char const* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

void directory_path(substring root, substring sub, string_buffer* out) {
    out->append(root);
    if (!sub.empty()) {
        *out += '/';
        out->append(sub);
    }
}

// A copy of the name whose byte after the end is "/".
char const* directory_name(substring name, memory_arena* arena) {
    // Overwrites the byte after the name, so a directory's name must be read by its length and not
    // as a C string.
    char* copy = const_cast<char*>(dupcstr(name, arena));
    copy[name.length()] = '/';
    return copy;
}

// Opens the folder `sub` below the open folder `from` one name at a time,
// refusing symbolic links and the names "." and ".."; -1 on failure. With
// `final_too` false the last name is left for the caller, and *last is set
// to it.
int open_beneath(int from, substring sub, bool final_too, std::string* last) {
    // Works on a duplicate, so `from` stays open for the caller while each step closes the folder
    // it leaves. An empty `sub` returns the duplicate itself.
    int fd = dup(from);
    char const* at = sub.begin;
    while (fd >= 0 && at < sub.end) {
        char const* slash = substring(at, sub.end).find('/');
        char const* const end = slash ? slash : sub.end;
        std::string const name(at, end);
        at = end + 1;
        // An empty name comes from a leading or doubled slash. Refusing ".." keeps the walk from
        // climbing above `from`.
        if (name.empty() || name == "." || name == "..") {
            close(fd);
            return -1;
        }
        // For "a/b" the first pass enters a, and the second stores "b" and returns a's descriptor.
        // For "a/" the loop ends after entering a with *last untouched, which read_file_beneath
        // notices by its empty name.
        if (end == sub.end && !final_too) {
            *last = name;
            return fd;
        }
        // A link or a plain file fails here; the -1 then ends the loop and is returned.
        int const next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

int open_root(substring root) {
    // Links in the root itself are followed. An empty root means "/", which matches
    // directory_path, where an empty root and "a" give "/a".
    return ::open(root.empty() ? "/" : root.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Set once the kernel lacks openat2; from then on folders are entered one
// name at a time.
std::atomic<bool> openat2_missing{false};

// openat2 with every symbolic link on the way refused; -1 with errno set.
int open_folder_without_links(int from, char const* path) {
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // O_NOFOLLOW covers only the last name of the path; this flag refuses links in the names
    // before it too.
    how.resolve = RESOLVE_NO_SYMLINKS;
    int const fd = static_cast<int>(syscall(SYS_openat2, from, path, &how, sizeof how));
    // Relaxed order is enough: a thread that misses the flag only makes one more call and gets
    // ENOSYS itself.
    if (fd < 0 && errno == ENOSYS) openat2_missing.store(true, std::memory_order_relaxed);
    return fd;
}

// The folder `sub` below root, no symbolic link followed below root; -1 on
// failure. A folder is one kernel call from the whole path; only a root
// with a link in it, or a kernel without openat2, costs an open of the root
// first (and, without openat2, one a name).
int open_folder_beneath(substring root, substring sub) {
    if (sub.empty()) return open_root(root);
    // Refusing links doesn't stop "..", so a path such as "a/../../b" has to be turned away before
    // the kernel sees it.
    if (!has_only_plain_names(sub)) return -1;
    if (!openat2_missing.load(std::memory_order_relaxed)) {
        string_buffer path;
        directory_path(root, sub, &path);
        int const fd = open_folder_without_links(AT_FDCWD, path.c_str());
        // These errors would come back from an opened root as well, so they are final. Others,
        // such as ELOOP for a link, may be due to the root, where links are allowed, and get a
        // second try from its descriptor.
        if (fd >= 0 || errno == ENOENT || errno == ENOTDIR || errno == EACCES) return fd;
    }
    int const root_fd = open_root(root);
    if (root_fd < 0) return -1;
    int fd = -1;
    if (!openat2_missing.load(std::memory_order_relaxed)) fd = open_folder_without_links(root_fd, sub.str().c_str());
    // Tests the flag again because either call above may just have set it; the first caller on an
    // old kernel thus still gets its folder.
    if (fd < 0 && openat2_missing.load(std::memory_order_relaxed)) fd = open_beneath(root_fd, sub, true, nullptr);
    close(root_fd);
    return fd;
}

// One directory open for listing; entries "." and ".." and names too long
// for a dir_entry are passed over. `sub` is entered beneath root.
class open_directory {
public:
    open_directory(substring root, substring sub) {
        int const fd = open_folder_beneath(root, sub);
        if (fd < 0) return;
        // On success the stream owns the descriptor and closedir closes it; on failure it is still
        // ours to close.
        dir = fdopendir(fd);
        if (!dir) close(fd);
    }
    ~open_directory() {
        if (dir) closedir(dir);
    }
    // A copy would close the same stream twice.
    open_directory(open_directory const&) = delete;
    open_directory& operator=(open_directory const&) = delete;

    // The next entry and its name's length, or null at the end.
    dirent const* next(unsigned long* length) {
        // A folder that could not be opened has a null stream and lists as empty, with no error
        // reported. The entry returned lasts only until the next call, so callers copy its name
        // first.
        while (dir) {
            dirent const* entry = readdir(dir);
            if (!entry) return nullptr;
            if (is_dot_or_dot_dot(entry->d_name)) continue;
            *length = std::strlen(entry->d_name);
            if (*length <= longest_name) return entry;
        }
        return nullptr;
    }
    // Needs an open stream; callers use it only once next() has returned an entry.
    int fd() const { return dirfd(dir); }

private:
    DIR* dir = nullptr;
};

// lstat_dir (every entry stat'ed) and list_dir (kinds only).
void list_entries(substring root, substring sub, bool stat_all, std::vector<dir_entry>* entries,
                  memory_arena* arena) {
    open_directory dir(root, sub);
    unsigned long length = 0;
    while (dirent const* entry = dir.next(&length)) {
        dir_entry e;
        e.name_length = static_cast<uint16_t>(length);
        unsigned char const type = entry->d_type;
        struct stat st;
        // The type alone settles a directory, so it is not stat'ed and its size, times and inode
        // stay 0, even for lstat_dir.
        if (type == DT_DIR) {
            e.kind = kind_directory;
        } else if (stat_all) {
            // An entry deleted since it was read from the directory is dropped.
            if (fstatat(dir.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            fill_stat_fields(st, &e.size, &e.mtime, &e.ctime, &e.inode, &e.device);
            e.kind = lstat_kind(st.st_mode);
        } else if (type == DT_LNK) {
            e.kind = kind_symlink;
        } else if (type == DT_UNKNOWN && fstatat(dir.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // Some file systems give no type, and then a stat is needed. The mask keeps just the
            // two kinds that the typed branches report, so list_dir answers alike on both. If the
            // stat fails, the entry stays with kind 0.
            e.kind = lstat_kind(st.st_mode) & (kind_directory | kind_symlink);
        }
        substring const name(entry->d_name, entry->d_name + length);
        e.name = e.kind == kind_directory ? directory_name(name, arena) : dupcstr(name, arena);
        entries->push_back(e);
    }
}

// The location is this line for every caller; the path in the text tells failures apart.
result<std::unique_ptr<file_contents>> read_failure(std::string const& path) {
    return result<std::unique_ptr<file_contents>>(LOCATION("read_file"), "File read failed: " + path);
}

// Stats the path the way the caller follows links; the error names it.
bool stat_path(std::string const& path, bool follow_symlinks, struct stat* st) {
    return (follow_symlinks ? ::stat(path.c_str(), st) : ::lstat(path.c_str(), st)) == 0;
}

// Reads exactly `size` bytes from the start, continuing after short reads.
bool read_exactly(int fd, char* out, uint64_t size) {
    uint64_t done = 0;
    while (done < size) {
        ssize_t const got = ::read(fd, out + done, std::min<uint64_t>(size - done, 1u << 30));
        if (got < 0 && errno == EINTR) continue;
        // A return of 0 means the file became shorter than `size`. Failing here keeps
        // uninitialized bytes of the block from being handed out as content.
        if (got <= 0) return false;
        done += static_cast<uint64_t>(got);
    }
    return true;
}

// Null stands for both a failed allocation and a failed read. The descriptor stays open for the
// caller to close.
std::unique_ptr<file_contents> read_whole(int fd, uint64_t size) {
    std::unique_ptr<allocated_file_contents> contents = allocated_file_contents::allocate(size);
    if (!contents || !read_exactly(fd, contents->bytes(), size)) return nullptr;
    return contents;
}

std::unique_ptr<file_contents> read_link(std::string const& path, uint64_t size) {
    std::unique_ptr<allocated_file_contents> contents = allocated_file_contents::allocate(size);
    if (!contents) return nullptr;
    // readlink adds no NUL, so the block needs no spare byte. A count short of the stat'ed size
    // means the link has changed, and fails.
    ssize_t const got = readlink(path.c_str(), contents->bytes(), size);
    if (got < 0 || static_cast<uint64_t>(got) != size) return nullptr;
    return contents;
}

// Opens a regular file without blocking on a FIFO or device and without
// following a final link unless asked; -1 for anything else.
int open_regular(std::string const& path, bool follow_symlinks, bool noatime, struct stat* st) {
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_symlinks ? 0 : O_NOFOLLOW);
    if (noatime) flags |= O_NOATIME;
    int fd = ::open(path.c_str(), flags);
    // Linux answers EPERM to O_NOATIME on a file of another owner, so the open is repeated without
    // it.
    if (fd < 0 && noatime && errno == EPERM) {
        noatime_refused.store(true, std::memory_order_relaxed);
        fd = ::open(path.c_str(), flags & ~O_NOATIME);
    }
    if (fd < 0) return -1;
    // Refills *st from the descriptor: the path may have been replaced since the caller's stat,
    // and the size used for reading must be that of the opened file.
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void posix_file_system::stat_dir(substring root, substring sub, std::vector<dir_entry>* files,
                                 std::vector<substring>* dirs, memory_arena* arena) {
    open_directory dir(root, sub);
    string_buffer path;  // root/sub/ and the entry's name
    directory_path(root, sub, &path);
    path += '/';
    // With root "/r" and sub "s" the path is "/r/s/", prefix is 5 and relative_prefix is 2, so the
    // relative name starts at byte 3: "s/name".
    unsigned long const prefix = path.length;
    unsigned long const relative_prefix = sub.empty() ? 0 : sub.length() + 1;
    // `files` may already hold other directories' entries; only those from here on are sorted and
    // stat'ed.
    size_t const first = files->size();
    unsigned long length = 0;
    while (dirent const* entry = dir.next(&length)) {
        path.resize(prefix);
        path.append(entry->d_name, length);
        bool is_directory = entry->d_type == DT_DIR;
        // A link to a directory goes to `dirs`. A link that leads nowhere fails the stat and is
        // listed as a file.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            is_directory = fstatat(dir.fd(), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (is_directory) {
            // Copied to the arena because the next pass overwrites the buffer.
            dirs->push_back(dupstr(substring(path.data, path.data + path.length), arena));
            continue;
        }
        // The name is relative to root: sub/name.
        substring const relative(path.data + prefix - relative_prefix, path.data + path.length);
        // next() checked the bare name only; with sub in front it can still pass the limit.
        if (relative.length() > longest_name) continue;
        dir_entry e;
        // Taken from the directory for sorting; the stat below replaces it, for a link with the
        // inode of its target.
        e.inode = entry->d_ino;
        e.name = dupcstr(relative, arena);
        e.name_length = static_cast<uint16_t>(relative.length());
        files->push_back(e);
    }
    // Stat in inode order, which keeps the disk's seeks short.
    std::sort(files->begin() + static_cast<long>(first), files->end(),
              [](dir_entry const& a, dir_entry const& b) { return a.inode < b.inode; });
    for (size_t i = first; i < files->size(); ++i) {
        dir_entry& e = (*files)[i];
        struct stat st;
        // Skipping relative_prefix leaves the bare name, which is looked up in the open folder.
        // When the stat fails the entry remains, with its directory inode and zeros elsewhere.
        if (fstatat(dir.fd(), e.name + relative_prefix, &st, 0) != 0) continue;
        fill_stat_fields(st, &e.size, &e.mtime, &e.ctime, &e.inode, &e.device);
        if (S_ISREG(st.st_mode) && (st.st_mode & 0111)) e.kind = kind_executable;
        else if (S_ISSOCK(st.st_mode)) e.kind = kind_socket;
    }
}

void posix_file_system::lstat_dir(substring root, substring sub, bool, std::vector<dir_entry>* entries,
                                  memory_arena* arena) {
    // The unnamed bool of the interface has no effect here or in list_dir.
    list_entries(root, sub, true, entries, arena);
}

void posix_file_system::list_dir(substring root, substring sub, bool, std::vector<dir_entry>* entries,
                                 memory_arena* arena) {
    list_entries(root, sub, false, entries, arena);
}

bool posix_file_system::is_dir(char const* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool posix_file_system::lstat(char const* path, file_stat* out) {
    struct stat st;
    if (::lstat(path, &st) != 0) return false;
    fill_stat_fields(st, &out->size, &out->mtime, &out->ctime, &out->inode, &out->device);
    out->kind = lstat_kind(st.st_mode);
    return true;
}

result<std::unique_ptr<file_contents>> posix_file_system::read_file(substring path_text, bool follow_symlinks,
                                                                    size_limit limit) {
    std::string const path = path_text.str();
    struct stat st;
    if (!stat_path(path, follow_symlinks, &st))
        return result<std::unique_ptr<file_contents>>(LOCATION("open_file_impl"), "File stat failed: " + path);
    // Compares the enum's numeric order: values below small_object_limit are replaced by it, so
    // this whole-file read always has a bound.
    if (static_cast<int>(limit) < static_cast<int>(size_limit::small_object_limit))
        limit = size_limit::small_object_limit;
    char const* message = nullptr;
    if (!check_size_limit(static_cast<uint64_t>(st.st_size), limit, &message))
        return result<std::unique_ptr<file_contents>>(LOCATION("read_file"), message);
    // Comes before the regular-file test, which a link would fail.
    if (!follow_symlinks && S_ISLNK(st.st_mode)) {
        std::unique_ptr<file_contents> target = read_link(path, static_cast<uint64_t>(st.st_size));
        if (!target) return read_failure(path);
        return target;
    }
    if (!S_ISREG(st.st_mode)) return read_failure(path);
    // Passes false for noatime; only open_file asks for it.
    int const fd = open_regular(path, follow_symlinks, false, &st);
    if (fd < 0) return read_failure(path);
    // The size is the descriptor's, which may differ from the path's stat.
    std::unique_ptr<file_contents> contents;
    // Checked again because the file may have grown since the first stat. Going over the limit
    // here gives the general read failure, not the limit's message.
    if (check_size_limit(static_cast<uint64_t>(st.st_size), limit, &message))
        contents = read_whole(fd, static_cast<uint64_t>(st.st_size));
    close(fd);
    if (!contents) return read_failure(path);
    return contents;
}

result<std::unique_ptr<file_contents>> posix_file_system::read_file_beneath(substring root, substring relative,
                                                                            size_limit limit) {
    // Used only in error texts; the file itself is reached through descriptors.
    std::string const path = root.str() + "/" + relative.str();
    int const root_fd = open_root(root);
    if (root_fd < 0) return read_failure(path);
    std::string name;
    int const folder = open_beneath(root_fd, relative, false, &name);
    close(root_fd);
    // The empty name means `relative` was empty or ended in "/". The folder is then open and has
    // to be closed.
    if (folder < 0 || name.empty()) {
        if (folder >= 0) close(folder);
        return read_failure(path);
    }
    if (static_cast<int>(limit) < static_cast<int>(size_limit::small_object_limit))
        limit = size_limit::small_object_limit;
    struct stat st;
    std::unique_ptr<file_contents> contents;
    char const* message = nullptr;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        close(folder);
        return result<std::unique_ptr<file_contents>>(LOCATION("open_file_impl"), "File stat failed: " + path);
    }
    if (!check_size_limit(static_cast<uint64_t>(st.st_size), limit, &message)) {
        close(folder);
        return result<std::unique_ptr<file_contents>>(LOCATION("read_file"), message);
    }
    if (S_ISLNK(st.st_mode)) {
        std::unique_ptr<allocated_file_contents> target =
            allocated_file_contents::allocate(static_cast<uint64_t>(st.st_size));
        if (target) {
            // Reads through the same folder descriptor as the stat, so renaming a parent folder
            // cannot lead elsewhere.
            ssize_t const got = readlinkat(folder, name.c_str(), target->bytes(), static_cast<size_t>(st.st_size));
            if (got == st.st_size) contents = std::move(target);
        }
    } else if (S_ISREG(st.st_mode)) {
        // If the name has become a link since the stat, O_NOFOLLOW makes the open fail. O_NONBLOCK
        // keeps a FIFO put in its place from hanging the call.
        int const fd = openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            check_size_limit(static_cast<uint64_t>(st.st_size), limit, &message))
            contents = read_whole(fd, static_cast<uint64_t>(st.st_size));
        if (fd >= 0) close(fd);
    }
    close(folder);
    if (!contents) return read_failure(path);
    return contents;
}

result<std::unique_ptr<zgit::open_file>> posix_file_system::open_file(substring path_text, bool follow_symlinks,
                                                                      size_limit limit, uint64_t read_threshold) {
    using open_result = result<std::unique_ptr<zgit::open_file>>;
    std::string const path = path_text.str();
    struct stat st;
    if (!stat_path(path, follow_symlinks, &st))
        return open_result(LOCATION("open_file_impl"), "File stat failed: " + path);
    char const* message = nullptr;
    // The limit applies as given here, without the lower bound that read_file sets.
    if (!check_size_limit(static_cast<uint64_t>(st.st_size), limit, &message))
        return open_result(LOCATION("open_file"), message);
    if (!follow_symlinks && S_ISLNK(st.st_mode)) {
        std::unique_ptr<file_contents> target = read_link(path, static_cast<uint64_t>(st.st_size));
        if (!target) return open_result(LOCATION("open_file"), "File read failed: " + path);
        return std::unique_ptr<zgit::open_file>(std::move(target));
    }
    if (!S_ISREG(st.st_mode)) return open_result(LOCATION("open_file"), "File read failed: " + path);
    int const fd = open_regular(path, follow_symlinks, !noatime_refused.load(std::memory_order_relaxed), &st);
    if (fd < 0) return open_result(LOCATION("open_file"), "File read failed: " + path);
    uint64_t const size = static_cast<uint64_t>(st.st_size);
    if (!check_size_limit(size, limit, &message)) {
        close(fd);
        return open_result(LOCATION("open_file"), message);
    }
    // With a threshold of 4096, a file of 100 bytes is read whole and one of 4096 is mapped; a
    // threshold of 0 turns whole reads off.
    if (read_threshold > 0 && size < read_threshold) {
        std::unique_ptr<file_contents> contents = read_whole(fd, size);
        close(fd);
        if (!contents) return open_result(LOCATION("open_file"), "File read failed: " + path);
        return std::unique_ptr<zgit::open_file>(std::move(contents));
    }
    // mmap refuses a length of 0, so an empty file skips it and becomes a posix_file.
    void* const address = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    // The posix_file takes over the descriptor, so it is not closed on this path.
    if (address == MAP_FAILED || address == nullptr) return std::unique_ptr<zgit::open_file>(new posix_file(fd, size));
    // A mapping outlives its descriptor, so nothing needs it any more.
    close(fd);
    return std::unique_ptr<zgit::open_file>(new mmap_file(address, size));
}

}  // namespace zgit
