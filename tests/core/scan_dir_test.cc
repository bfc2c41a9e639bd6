/*
 * Checks folder scans against a small real tree that SetUp() builds afresh for each test.
 * Recursive and pattern scans go mostly through the scan() helper, which returns paths relative to
 * the root; single-level scans are called directly and their entries compared with what stat() and
 * lstat() report. The tree has a link to a sibling folder and one back to the root, so a scan that
 * followed links blindly would list files twice or go round in circles. Entry paths are character
 * ranges, not strings, so the arena given to a scan must outlive their use.
 */
#include "core/scan_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/file_operations.h"
#include "core/memory_arena.h"
#include "core/tempfile.h"
#include "core/write_file.h"

namespace {

// A tree:
//   a.txt  b.md  .hidden.txt  sub/ (c.txt  deep/ (d.txt  up -> ../..))  link -> sub
class scan_dir_test : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running on a half-built tree.
        dir.reset(create_tempdir());
        ASSERT_NE(dir, nullptr);
        root = dir->path();
        for (char const* file : {"a.txt", "b.md", ".hidden.txt"}) make_file(file);
        ASSERT_TRUE(create_dir((root + "/sub").c_str(), 0700));
        make_file("sub/c.txt");
        ASSERT_TRUE(create_dir((root + "/sub/deep").c_str(), 0700));
        make_file("sub/deep/d.txt");
        // A relative target counts from the folder that holds the link, so from sub/deep this
        // leads back to the root.
        ASSERT_TRUE(create_symlink("../..", (root + "/sub/deep/up").c_str()));
        ASSERT_TRUE(create_symlink("sub", (root + "/link").c_str()));
    }

    void make_file(std::string const& name) {
        std::string const path = root + "/" + name;
        // The content is the name itself, which fixes the sizes checked later: 5 bytes for
        // "a.txt", 4 for "b.md".
        ASSERT_TRUE(write_file(path.c_str(), name.data(), name.size(), 0));
    }

    // The paths found, relative to the root, and the flags of each.
    std::vector<std::string> scan(substring pattern, bool recursive, bool (*filter)(file_info const*, void*) = nullptr,
                                  std::vector<uint32_t>* flags = nullptr) {
        memory_arena arena;
        std::vector<file_info> entries;
        scan_dir(root, pattern, recursive, filter, nullptr, &entries, &arena);
        std::vector<std::string> paths;
        for (file_info const& e : entries) {
            EXPECT_TRUE(e.path.begins_with(root + "/")) << e.path;
            // The range's end must point at a terminator, so that the path can also be used as a C
            // string.
            EXPECT_EQ(e.path.end[0], '\0');
            // Skips the root and its slash, and copies the text before the arena goes out of
            // scope.
            paths.push_back(e.path.substr(root.size() + 1).str());
            if (flags) flags->push_back(e.flags);
        }
        return paths;
    }

    std::unique_ptr<tempfile> dir;
    std::string root;
};

TEST_F(scan_dir_test, one_level_with_a_pattern_returns_matching_entries_sorted) {
    // The star also matches a leading dot, unlike in a shell by default, so the hidden file is
    // found.
    EXPECT_EQ(scan("*.txt", false), (std::vector<std::string>{".hidden.txt", "a.txt"}));
    // An empty pattern matches every name. The order is by character code, which puts the dot
    // ahead of the letters.
    EXPECT_EQ(scan("", false), (std::vector<std::string>{".hidden.txt", "a.txt", "b.md", "link", "sub"}));
    EXPECT_EQ(scan("s?b", false), std::vector<std::string>{"sub"});
}

// Returning false keeps a scan out of a folder but does not take the entry off the list: links
// refused here are still listed, with their flags.
bool refuse_links(file_info const* entry, void*) { return !(entry->flags & file_info::symlink); }
bool refuse_everything(file_info const*, void*) { return false; }

TEST_F(scan_dir_test, recursive_scan_visits_each_folder_once) {
    // "link" and "sub" are one folder, entered through whichever comes first;
    // "up" is the root again and is not entered at all.
    std::vector<std::string> const found = scan("*.txt", true);
    // Two files in the root and one in each folder below. Entering both "link" and "sub" would
    // list c.txt and d.txt twice and give 6.
    ASSERT_EQ(found.size(), 4u);
    // The root's two files sort first, so the third path is the first one below a folder and its
    // leading part tells which name was entered.
    std::string const way_in = found[2].substr(0, found[2].find('/'));
    EXPECT_TRUE(way_in == "sub" || way_in == "link") << way_in;
    EXPECT_EQ(found, (std::vector<std::string>{".hidden.txt", "a.txt", way_in + "/c.txt", way_in + "/deep/d.txt"}));
}

TEST_F(scan_dir_test, recursive_scan_lists_folders_and_links_with_their_flags) {
    std::vector<uint32_t> flags;
    // With links refused, "sub" is the only way in, so the paths can be compared exactly.
    std::vector<std::string> const all = scan("", true, refuse_links, &flags);
    EXPECT_EQ(all, (std::vector<std::string>{".hidden.txt", "a.txt", "b.md", "link", "sub", "sub/c.txt", "sub/deep",
                                             "sub/deep/d.txt", "sub/deep/up"}));
    // One value for each path above, in the same order. A link to a folder carries both flags:
    // directory from its target, symlink from itself.
    std::vector<uint32_t> const expected_flags = {
        file_info::hidden, 0, 0, file_info::directory | file_info::symlink, file_info::directory, 0,
        file_info::directory, 0, file_info::directory | file_info::symlink};
    EXPECT_EQ(flags, expected_flags);
}

TEST_F(scan_dir_test, the_filter_decides_which_folders_are_entered) {
    EXPECT_EQ(scan("*.txt", true, refuse_links),
              (std::vector<std::string>{".hidden.txt", "a.txt", "sub/c.txt", "sub/deep/d.txt"}));
    EXPECT_EQ(scan("*.txt", true, refuse_everything), (std::vector<std::string>{".hidden.txt", "a.txt"}));
}

TEST_F(scan_dir_test, a_folder_reached_only_through_a_link_is_entered_under_the_link) {
    // "up" leads back to the root, so it is removed on its own before the folder around it is
    // deleted recursively.
    ASSERT_TRUE(delete_file((root + "/sub/deep/up").c_str()));
    ASSERT_TRUE(recurse_delete_dir((root + "/sub/deep").c_str()));
    std::unique_ptr<tempfile> other(create_tempdir());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(write_file((std::string(other->path()) + "/e.txt").c_str(), "e", 1, 0));
    ASSERT_TRUE(create_symlink(other->path(), (root + "/outside").c_str()));
    // The path runs through the link's name, not through the real location of the other folder.
    EXPECT_EQ(scan("e.txt", true), std::vector<std::string>{"outside/e.txt"});
    EXPECT_EQ(scan("e.txt", true, refuse_links), std::vector<std::string>{});
}

TEST_F(scan_dir_test, a_trailing_slash_and_a_missing_folder) {
    memory_arena arena;
    std::vector<file_info> entries;
    // The root already ends in a slash here; joining must not add a second one, as the exact path
    // below shows.
    scan_dir(root + "/", "a.txt", false, nullptr, nullptr, &entries, &arena);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path.str(), root + "/a.txt");
    EXPECT_EQ(entries[0].size, 5);

    entries.clear();
    // A folder that cannot be opened gives an empty list.
    scan_dir(root + "/missing", "", true, nullptr, nullptr, &entries, &arena);
    EXPECT_TRUE(entries.empty());
}

TEST_F(scan_dir_test, the_root_folder_is_scanned_with_single_slashes) {
    memory_arena arena;
    std::vector<file_info> entries;
    // Joining "/" and a name with another slash would give "//proc".
    scan_dir("/", "proc", false, nullptr, nullptr, &entries, &arena);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path.str(), "/proc");
}

TEST_F(scan_dir_test, single_level_scan_lists_names_in_inode_order_and_keeps_failed_stats) {
    // stat() fails on this link because its target does not exist, while lstat() on the link
    // itself succeeds.
    ASSERT_TRUE(create_symlink("nowhere", (root + "/dangling").c_str()));
    memory_arena arena;
    std::vector<file_info> entries;
    scan_single_dir(root, &entries, &arena);
    std::vector<std::string> names;
    // A single-level scan stores bare names, where scan_dir() stores full paths.
    for (file_info const& e : entries) names.push_back(e.path.str());
    // Sorts a copy, because the order of the entries themselves is checked next.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{".hidden.txt", "a.txt", "b.md", "dangling", "link", "sub"}));
    // Listed in the order of the folder entries' own inodes; an entry's
    // reported inode is its target's, so the order is checked with lstat.
    std::vector<ino_t> entry_inodes;
    for (file_info const& e : entries) {
        struct stat st;
        ASSERT_EQ(lstat((root + "/" + e.path.str()).c_str(), &st), 0);
        entry_inodes.push_back(st.st_ino);
    }
    EXPECT_TRUE(std::is_sorted(entry_inodes.begin(), entry_inodes.end()));

    for (file_info const& e : entries) {
        SCOPED_TRACE(e.path.str());
        std::string const full = root + "/" + e.path.str();
        struct stat st;
        if (e.path == "dangling") {
            // The entry stays in the list with -1 for what is unknown; without a stat result it
            // does not get the symlink flag either.
            EXPECT_EQ(e.size, -1);
            EXPECT_EQ(e.write_time, -1);
            EXPECT_EQ(e.change_time, -1);
            EXPECT_EQ(e.device, 0u);
            EXPECT_EQ(e.flags, 0u);
            ASSERT_EQ(lstat(full.c_str(), &st), 0);
            EXPECT_EQ(e.inode, st.st_ino);  // from the folder entry
            continue;
        }
        // stat() follows links, so "link" is compared with the size, inode and device of "sub".
        ASSERT_EQ(stat(full.c_str(), &st), 0);
        EXPECT_EQ(e.size, st.st_size);
        EXPECT_EQ(e.inode, st.st_ino);
        EXPECT_EQ(e.device, st.st_dev);
    }
    auto flags_of = [&](char const* name) {
        for (file_info const& e : entries) {
            if (e.path == name) return e.flags;
        }
        // A value unlike any flags expected below, so a missing name fails the comparison.
        return ~0u;
    };
    EXPECT_EQ(flags_of(".hidden.txt"), file_info::hidden);
    EXPECT_EQ(flags_of("a.txt"), 0u);
    EXPECT_EQ(flags_of("sub"), file_info::directory);
    EXPECT_EQ(flags_of("link"), file_info::directory | file_info::symlink);

    std::vector<file_info> none;
    scan_single_dir(root + "/missing", &none, &arena);
    EXPECT_TRUE(none.empty());
}

TEST_F(scan_dir_test, a_single_level_scan_leaves_out_refused_entries_before_their_stat) {
    // Refuses a.txt and sub, and records what it was asked.
    struct asked {
        std::vector<std::string> names;
        static bool wanted(substring name, bool directory, void* user) {
            // The user pointer brings the record back into this static function; a slash after the
            // name notes that the entry was announced as a folder.
            static_cast<asked*>(user)->names.push_back(name.str() + (directory ? "/" : ""));
            return name != "a.txt" && name != "sub";
        }
    } record;
    memory_arena arena;
    std::vector<file_info> entries;
    single_dir_scan how;
    how.wanted = asked::wanted;
    how.user = &record;
    scan_single_dir(root, &entries, &arena, how);
    std::vector<std::string> names;
    for (file_info const& e : entries) {
        names.push_back(e.path.str());
        EXPECT_EQ(e.path.end[0], '\0');
    }
    std::sort(names.begin(), names.end());
    // "link" stays although it leads to the refused "sub": a refusal goes by the entry's own name,
    // not by its target.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.txt", "b.md", "link"}));
    // Links are never asked: only a stat tells what they lead to.
    std::sort(record.names.begin(), record.names.end());
    EXPECT_EQ(record.names, (std::vector<std::string>{".hidden.txt", "a.txt", "b.md", "sub/"}));
    for (file_info const& e : entries) {
        if (e.path == "link") {
            EXPECT_EQ(e.flags, file_info::directory | file_info::symlink);
        }
        if (e.path == "b.md") {
            // The size shows that an accepted file was still stat-ed.
            EXPECT_EQ(e.size, 4);
        }
    }
}

TEST_F(scan_dir_test, folders_may_go_unstated_and_the_listed_folder_tells_its_own_status) {
    // Adds a hidden folder, so that both flags are checked on an entry that is not stat-ed; it
    // also brings the entries to 6.
    ASSERT_TRUE(create_dir((root + "/.git").c_str(), 0700));
    memory_arena arena;
    std::vector<file_info> entries;
    file_info self;
    single_dir_scan how;
    how.skip_folder_stats = true;
    // Asks for the status of the scanned folder itself, which is not among the entries.
    how.self = &self;
    scan_single_dir(root, &entries, &arena, how);

    struct stat own;
    ASSERT_EQ(stat(root.c_str(), &own), 0);
    EXPECT_EQ(self.inode, own.st_ino);
    EXPECT_EQ(self.device, own.st_dev);
    EXPECT_EQ(self.change_time, to_file_time(own.st_ctim));
    EXPECT_EQ(self.write_time, to_file_time(own.st_mtim));
    EXPECT_EQ(self.flags, file_info::directory);

    ASSERT_EQ(entries.size(), 6u);
    for (file_info const& e : entries) {
        SCOPED_TRACE(e.path.str());
        std::string const full = root + "/" + e.path.str();
        struct stat st;
        ASSERT_EQ(lstat(full.c_str(), &st), 0);
        // st comes from lstat(), so a link to a folder does not count as a folder here and goes on
        // to the stat() comparison below.
        if (S_ISDIR(st.st_mode)) {
            // Left to its own listing: the entry's inode, the folder's device.
            EXPECT_EQ(e.inode, st.st_ino);
            EXPECT_EQ(e.device, own.st_dev);
            EXPECT_EQ(e.size, -1);
            EXPECT_EQ(e.write_time, -1);
            EXPECT_EQ(e.change_time, -1);
            // Both flags can be told without a stat: the kind from the folder entry, hidden from
            // the leading dot.
            EXPECT_EQ(e.flags, file_info::directory | (e.path.begin[0] == '.' ? file_info::hidden : 0));
            continue;
        }
        // Files, and links even when they lead to a folder, are stat-ed.
        ASSERT_EQ(stat(full.c_str(), &st), 0);
        EXPECT_EQ(e.inode, st.st_ino);
        EXPECT_EQ(e.size, st.st_size);
        EXPECT_EQ(e.change_time, to_file_time(st.st_ctim));
    }

    std::vector<file_info> none;
    // The same options are used again, so self still holds the root's status when this scan
    // starts. A failed scan must reset it to inode 0 and time -1, or the caller would take the old
    // values for the missing folder's.
    scan_single_dir(root + "/missing", &none, &arena, how);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(self.inode, 0u);
    EXPECT_EQ(self.change_time, -1);
}

}  // namespace
