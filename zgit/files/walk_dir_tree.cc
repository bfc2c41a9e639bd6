/*
 * Lists a tree breadth first by using the growing dirs vector as its own work queue, and can
 * repeat the whole listing while a lock file is fresh. walk_dir_tree reads one folder per step
 * through the file_system and drops folders it has already seen. walk_dir_tree_settled wraps it,
 * takes its time from a lock_wait_clock and keeps the names of each attempt in a private arena;
 * only those of the last attempt reach the caller's arena.
 */
#include "zgit/files/walk_dir_tree.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/clock.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"

namespace zgit {

namespace {

constexpr int lock_retry_milliseconds = 100;
constexpr int64_t lock_fresh_seconds = 9;
constexpr int64_t lock_wait_cap_milliseconds = 10000;

bool is_excluded(substring dir, substring const* exclusions, int count) {
    substring const leaf = leaf_name(dir);
    for (int i = 0; i < count; ++i)
        if (leaf.icompare(exclusions[i]) == 0) return true;
    return false;
}

// The extension after the last "." of the last component; a leading dot
// starts none.
bool has_lock_extension(dir_entry const& e) {
    substring const name(e.name, e.name + e.name_length);
    substring const leaf = leaf_name(name);
    char const* dot = leaf.rfind('.');
    // "index.lock" matches; ".lock" and plain "lock" do not.
    return dot && dot != leaf.begin && substring(dot + 1, leaf.end) == substring("lock");
}

class system_clock final : public lock_wait_clock {
public:
    int64_t now_seconds() override { return posix_time_now_nanoseconds() / 1000000000; }
    int64_t elapsed_milliseconds() override { return time_now_milliseconds(); }
    void sleep_milliseconds(int ms) override {
        timespec t{ms / 1000, (ms % 1000) * 1000000L};
        // An interrupted nanosleep writes the time left into t, so the next round sleeps only the
        // rest.
        while (nanosleep(&t, &t) != 0) {}
    }
};

}  // namespace

void walk_dir_tree(file_system* fs, substring root, std::vector<dir_entry>* files, std::vector<substring>* dirs,
                   memory_arena* arena, substring const* exclusions, int exclusion_count) {
    // Folders the caller already had in dirs lie before this index and are neither filtered nor
    // walked.
    size_t const first = dirs->size();
    fs->stat_dir(root, substring(), files, dirs, arena);
    if (exclusion_count > 0) {
        dirs->erase(std::remove_if(dirs->begin() + static_cast<long>(first), dirs->end(),
                                   [&](substring d) { return is_excluded(d, exclusions, exclusion_count); }),
                    dirs->end());
    }
    // A folder is listed once by device and inode, so a link back up the
    // tree is not walked again at every level below it. A folder that cannot
    // be stat'ed is listed as it comes.
    std::set<std::pair<dev_t, ino_t>> seen;
    struct stat st;
    string_buffer root_path;
    root_path.append(root);
    if (::stat(root_path.c_str(), &st) == 0) seen.insert({st.st_dev, st.st_ino});
    // Skips root and the slash after it: for "/repo" this is 6, and "/repo/src/a" gives "src/a".
    unsigned long const prefix = root.length() + 1;
    for (size_t i = first; i < dirs->size();) {
        // Taken by value, because stat_dir appends to dirs and may move its storage.
        substring const dir = (*dirs)[i];
        string_buffer path;
        path.append(dir);
        if (::stat(path.c_str(), &st) == 0 && !seen.insert({st.st_dev, st.st_ino}).second) {
            dirs->erase(dirs->begin() + static_cast<long>(i));
            // i stays as it is: the next folder has moved into the erased one's place.
            continue;
        }
        fs->stat_dir(root, dir.length() > prefix ? dir.substr(prefix) : substring(), files, dirs, arena);
        ++i;
    }
}

lock_wait_clock* system_lock_wait_clock() {
    static system_clock clock;
    return &clock;
}

void walk_dir_tree_settled(file_system* fs, substring root, std::vector<dir_entry>* files,
                           std::vector<substring>* dirs, memory_arena* arena, substring const* exclusions,
                           int exclusion_count, lock_wait_clock* clock) {
    int64_t const started = clock->elapsed_milliseconds();
    memory_arena private_arena(4096);
    for (;;) {
        walk_dir_tree(fs, root, files, dirs, &private_arena, exclusions, exclusion_count);
        int64_t newest = 0;
        for (dir_entry const& e : *files)
            if (has_lock_extension(e)) newest = std::max(newest, e.mtime);
        if (newest < 1) break;
        int64_t const now = clock->now_seconds();
        // mtime is in nanoseconds. A lock 9 seconds old still waits and one 10 seconds old does
        // not; a lock dated in the future has a negative age and waits until the cap below.
        if (now < 0 || now - newest / 1000000000 > lock_fresh_seconds) break;
        // Counts the coming sleep in: at 9900 ms one more is allowed, at 9901 ms the present
        // listing is kept.
        if (clock->elapsed_milliseconds() - started + lock_retry_milliseconds > lock_wait_cap_milliseconds) break;
        files->clear();
        dirs->clear();
        clock->sleep_milliseconds(lock_retry_milliseconds);
        // The lists are emptied before this, as their names lie in the arena.
        private_arena.clear();
    }
    arena->attach(std::move(private_arena));
}

}  // namespace zgit
