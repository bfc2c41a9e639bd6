/*
 * Walks small temporary folders and checks what comes back: files with names relative to the root,
 * and folders as full paths. The first two tests cover level order, exclusion and link cycles. The
 * last drives the settled walk, which walks again while a lock file looks fresh, through a clock
 * that moves only when the walk sleeps, so the number of retries is exact and no real time passes.
 */
#include "zgit/files/walk_dir_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/zgit/files/scratch_dir.h"
#include "zgit/files/posix_file_system.h"

namespace {

using zgit_test::scratch_dir;

// Sorts the names, so that a test does not depend on the order in which the system lists a folder.
std::vector<std::string> names(std::vector<zgit::dir_entry> const& files) {
    std::vector<std::string> out;
    for (auto const& e : files) out.emplace_back(e.name, e.name_length);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(walk_dir_tree, breadth_first_with_first_level_exclusions) {
    scratch_dir dir;
    for (char const* d : {"LFS", "a", "a/lfs", "a/b"}) mkdir((dir / d).c_str(), 0700);
    for (char const* f : {"top", "LFS/x", "a/y", "a/lfs/z", "a/b/w"}) dir.write(f, f);
    zgit::posix_file_system fs;
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    // The lower-case name drops LFS at the top, so case is ignored there, while a/lfs one level
    // down stays.
    substring const excluded[] = {"lfs"};
    zgit::walk_dir_tree(&fs, dir.path(), &files, &dirs, &arena, excluded, 1);
    EXPECT_EQ(names(files), (std::vector<std::string>{"a/b/w", "a/lfs/z", "a/y", "top"}));
    ASSERT_EQ(dirs.size(), 3u);
    EXPECT_EQ(dirs[0], substring(dir / "a"));
    // Shallower entries come first.
    EXPECT_EQ(std::string(files[0].name), "top");
}

TEST(walk_dir_tree, a_link_cycle_is_listed_once) {
    scratch_dir dir;
    mkdir((dir / "a").c_str(), 0700);
    dir.write("a/f", "f");
    // A link's target is resolved from the folder that holds it: a/up leads to the root and
    // a/again to a itself. Neither may add a folder, a second a/f or an entry for the link.
    ASSERT_EQ(symlink("..", (dir / "a/up").c_str()), 0);
    ASSERT_EQ(symlink("../a", (dir / "a/again").c_str()), 0);
    zgit::posix_file_system fs;
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    zgit::walk_dir_tree(&fs, dir.path(), &files, &dirs, &arena, nullptr, 0);
    EXPECT_EQ(names(files), (std::vector<std::string>{"a/f"}));
    EXPECT_EQ(dirs.size(), 1u);
}

// A clock whose sleeps only move its own time on.
class fake_clock : public zgit::lock_wait_clock {
public:
    explicit fake_clock(int64_t now) : wall(now) {}
    int64_t now_seconds() override { return wall + elapsed / 1000; }
    int64_t elapsed_milliseconds() override { return elapsed; }
    void sleep_milliseconds(int ms) override {
        elapsed += ms;
        ++sleeps;
        // The count is at least 1 here, so a setting of -1 never matches.
        if (sleeps == remove_lock_after) unlink(lock_path.c_str());
    }
    int64_t wall;
    int64_t elapsed = 0;
    int sleeps = 0;
    int remove_lock_after = -1;
    std::string lock_path;
};

struct lock_case {
    char const* name;
    int64_t lock_age_seconds;  // negative: dated in the future
    int remove_lock_after;     // sleeps; -1 never
    int expected_sleeps;
};

TEST(walk_dir_tree_settled, waits_while_a_lock_is_fresh_up_to_a_cap) {
    lock_case const cases[] = {
        {"ten seconds old: no wait", 10, -1, 0},
        {"fresh, then removed: retries until it goes", 0, 3, 3},
        {"five seconds old and kept: retries until it is old", 5, -1, 50},
        {"in the future: gives up after ten seconds", -3600, -1, 100},
    };
    for (lock_case const& c : cases) {
        scratch_dir dir;
        mkdir((dir / "refs").c_str(), 0700);
        dir.write("refs/main", "x");
        std::string const lock = dir.write("refs/main.lock", "y");
        // This file stays fresh even after refs/main.lock is removed, so the case that stops after
        // three sleeps also shows that it does not count as a lock.
        dir.write(".lock", "a leading dot starts no extension");
        zgit::posix_file_system fs;
        zgit::file_stat st;
        ASSERT_TRUE(fs.lstat(lock.c_str(), &st));
        // The file's time is in nanoseconds. The clock starts from it and not from the real time,
        // so the lock's age is exact.
        fake_clock clock(st.mtime / 1000000000 + c.lock_age_seconds);
        clock.remove_lock_after = c.remove_lock_after;
        clock.lock_path = lock;
        memory_arena arena;
        std::vector<zgit::dir_entry> files;
        std::vector<substring> dirs;
        zgit::walk_dir_tree_settled(&fs, dir.path(), &files, &dirs, &arena, nullptr, 0, &clock);
        // The counts fit sleeps of 100 ms: a lock 5 seconds old needs 50 to reach ten seconds, and
        // the cap of ten seconds allows 100.
        EXPECT_EQ(clock.sleeps, c.expected_sleeps) << c.name;
        // Still one folder after up to 100 retries: a new walk replaces the earlier results and
        // does not add to them.
        EXPECT_EQ(dirs.size(), 1u) << c.name;
        EXPECT_EQ(files.size(), c.remove_lock_after > 0 ? 2u : 3u) << c.name;
    }
}

}  // namespace
