/*
 * Runs posix_file_system against real files, links, FIFOs, sockets and mappings in a scratch
 * folder made afresh for each test. The tests cover whole reads, opens that either read or map a
 * file, directory listings, and access confined below a root. Where the result type matters they
 * use dynamic_cast to see which implementation was chosen. The mapping tests also depend on the
 * process-wide SIGBUS handler, which must be installed before a lost page is touched.
 */
#include "zgit/files/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/sanitizers.h"
#include "tests/zgit/files/scratch_dir.h"
#include "zgit/files/sigbus_guard.h"

namespace {

using zgit::size_limit;
using zgit_test::scratch_dir;

// Takes the length from size(), so the contents need no terminating NUL and may hold NUL bytes.
std::string contents_of(zgit::file_contents const& c) { return std::string(c.data(), c.size()); }

std::string message_of(basic_error const& e) { return e.message; }

TEST(posix_file_system, read_file_follows_or_reads_the_link_itself) {
    scratch_dir dir;
    dir.write("target", "the bytes");
    ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
    zgit::posix_file_system fs;
    auto followed = fs.read_file(dir / "link", true, size_limit::no_limit);
    ASSERT_TRUE(followed.ok());
    EXPECT_EQ(contents_of(*followed.value()), "the bytes");
    auto link = fs.read_file(dir / "link", false, size_limit::no_limit);
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(contents_of(*link.value()), "target");
    // Opening without following a link never reads through it either.
    auto opened = fs.open_file(dir / "link", false, size_limit::no_limit, 0);
    ASSERT_TRUE(opened.ok());
    // The link text "target" has six bytes and the file behind it nine, so the size alone shows
    // which was opened.
    EXPECT_EQ(opened.value()->size(), 6u);
}

TEST(posix_file_system, empty_files) {
    scratch_dir dir;
    std::string const empty = dir.write("empty", "");
    zgit::posix_file_system fs;
    auto read = fs.read_file(empty, true, size_limit::object_limit);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value()->size(), 0u);
    // A threshold of 0 would select mapping for any size, but mmap rejects a zero length, so an
    // empty file has to come back as a posix_file.
    auto opened = fs.open_file(empty, true, size_limit::no_limit, 0);
    ASSERT_TRUE(opened.ok());
    EXPECT_NE(dynamic_cast<zgit::posix_file*>(opened.value().get()), nullptr);
    char byte;
    // Zero bytes at offset 0 end exactly at the end of the file and succeed; one byte would pass
    // it and fails.
    EXPECT_TRUE(opened.value()->read(0, 0, &byte));
    EXPECT_FALSE(opened.value()->read(0, 1, &byte));
}

TEST(posix_file_system, missing_paths_and_size_limits) {
    scratch_dir dir;
    zgit::posix_file_system fs;
    auto missing = fs.read_file(dir / "none", true, size_limit::no_limit);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(message_of(missing.error()), "File stat failed: " + (dir / "none"));
    // The recorded location is the inner function, although the call came through read_file, so
    // renaming open_file_impl breaks this line.
    EXPECT_STREQ(missing.error().location.function, "open_file_impl");

    // A sparse 2 GiB file: open maps it, a whole read is held to 1 GiB.
    std::string const big = dir / "big";
    int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    // Extending by ftruncate sets the size without writing data. The ll suffix matters: 2 << 30
    // would overflow a 32-bit int.
    ASSERT_EQ(ftruncate(fd, 2ll << 30), 0);
    close(fd);
    auto read = fs.read_file(big, true, size_limit::no_limit);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(message_of(read.error()), "Object size limit exceeded");
    auto opened = fs.open_file(big, true, size_limit::no_limit, 1 << 20);
    ASSERT_TRUE(opened.ok());
    EXPECT_NE(dynamic_cast<zgit::mmap_file*>(opened.value().get()), nullptr);
    auto limited = fs.open_file(big, true, size_limit::diff_limit, 1 << 20);
    ASSERT_FALSE(limited.ok());
    EXPECT_EQ(message_of(limited.error()), "Diff size limit exceeded");
}

// The threshold is the first size that gets mapped: 5000 bytes are read into memory at a threshold
// of 5001 and mapped at 5000.
TEST(posix_file_system, small_files_are_read_large_ones_mapped) {
    scratch_dir dir;
    std::string const bytes(5000, 'q');
    std::string const path = dir.write("f", bytes);
    zgit::posix_file_system fs;
    auto small = fs.open_file(path, true, size_limit::no_limit, 5001);
    ASSERT_TRUE(small.ok());
    EXPECT_NE(dynamic_cast<zgit::allocated_file_contents*>(small.value().get()), nullptr);
    auto mapped = fs.open_file(path, true, size_limit::no_limit, 5000);
    ASSERT_TRUE(mapped.ok());
    EXPECT_NE(dynamic_cast<zgit::mmap_file*>(mapped.value().get()), nullptr);
    // Both kinds must keep the same bounds. 4990 + 10 ends exactly at 5000 and passes, while 4991
    // + 10 is one byte too far. With ~0ull - 2 the 64-bit sum wraps round to 7, so a check that
    // merely added offset and length would accept it.
    for (auto* f : {small.value().get(), mapped.value().get()}) {
        char out[10];
        EXPECT_TRUE(f->read(4990, 10, out));
        EXPECT_FALSE(f->read(4991, 10, out));
        EXPECT_FALSE(f->read(~0ull - 2, 10, out));
    }
}

// None of these may block the reader: a FIFO without a writer would hold
// open() for ever, and /dev/zero would never end.
TEST(posix_file_system, fifos_devices_and_sockets_fail_at_once) {
    scratch_dir dir;
    std::string const fifo = dir / "HEAD";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string const socket_path = dir / "sock";
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    // Binding creates the socket's node in the folder; no listener is needed for the path to
    // exist.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    zgit::posix_file_system fs;
    for (std::string const& path : {fifo, std::string("/dev/zero"), socket_path}) {
        for (bool follow : {true, false}) {
            auto read = fs.read_file(path, follow, size_limit::no_limit);
            ASSERT_FALSE(read.ok()) << path;
            // These paths do exist, so the message differs from the "File stat failed" of a
            // missing path.
            EXPECT_EQ(message_of(read.error()), "File read failed: " + path);
            auto opened = fs.open_file(path, follow, size_limit::no_limit, 1 << 20);
            ASSERT_FALSE(opened.ok()) << path;
            EXPECT_EQ(message_of(opened.error()), "File read failed: " + path);
        }
    }
    close(s);
}

TEST(posix_file_system, a_truncated_mapping_fails_the_lost_range_and_nothing_else) {
    // Needed before the reads below: by default SIGBUS ends the process, and touching a mapped
    // page past the end of its file raises it.
    zgit::install_sigbus_handler();
    scratch_dir dir;
    std::string const path = dir.write("pack", std::string(4 << 20, 'p'));
    zgit::posix_file_system fs;
    auto opened = fs.open_file(path, true, size_limit::no_limit, 1 << 20);
    ASSERT_TRUE(opened.ok());
    // Shrinks the file from 4 MiB to 1 MiB while the mapping still spans the old size, so offsets
    // from 1 MiB up lose their backing.
    ASSERT_EQ(std::system(("truncate -s 1M " + path).c_str()), 0);
    std::string out(4096, '\0');
    EXPECT_FALSE(opened.value()->read(3 << 20, out.size(), out.data()));
    // Straddles the new end: ten bytes are still there and ten are lost, and the read as a whole
    // must fail.
    EXPECT_FALSE(opened.value()->read((1 << 20) - 10, 20, out.data()));
    ASSERT_TRUE(opened.value()->read(4096, out.size(), out.data()));
    EXPECT_EQ(out, std::string(4096, 'p'));
    // A second fault after a good read shows that recovery works more than once and leaves the
    // mapping usable in between.
    EXPECT_FALSE(opened.value()->read(3 << 20, out.size(), out.data()));
}

TEST(posix_file_system_death_test, a_bus_error_outside_a_guarded_copy_is_a_crash) {
    // The threadsafe style starts the test program again for the child instead of continuing from
    // a bare fork, so the child runs this test from its top.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    scratch_dir dir;
    std::string const path = dir.write("pack", std::string(4 << 20, 'p'));
    // Runs in the child process. It reads the mapping directly, not through an open file's read,
    // so no guarded copy is active when the fault comes.
    auto touch_a_lost_page = [&] {
        zgit::install_sigbus_handler();
        int fd = open(path.c_str(), O_RDONLY);
        char const* mapped = static_cast<char const*>(mmap(nullptr, 4 << 20, PROT_READ, MAP_PRIVATE, fd, 0));
        // A failed truncate exits with status 2, which cannot be mistaken for the expected death
        // by signal.
        if (truncate(path.c_str(), 4096) != 0) std::exit(2);
        // The load at 3 MiB faults while the argument is evaluated, so exit is not reached when
        // the handler behaves as expected.
        std::exit(mapped[3 << 20]);
    };
#if defined(CORVANE_ADDRESS_SANITIZER)
    // The sanitizer's own SIGSEGV handler reports the crash and exits.
    EXPECT_DEATH(touch_a_lost_page(), "SEGV");
#else
    // The fault begins as SIGBUS, but the process must end by SIGSEGV.
    EXPECT_EXIT(touch_a_lost_page(), testing::KilledBySignal(SIGSEGV), "");
#endif
}

TEST(posix_file_system, listings_name_directories_with_a_slash_after) {
    scratch_dir dir;
    mkdir((dir / "abcd").c_str(), 0700);
    dir.write("abce", "x");
    dir.write("run", "#!/bin/sh\n");
    chmod((dir / "run").c_str(), 0700);
    ASSERT_EQ(symlink("abce", (dir / "ln").c_str()), 0);
    zgit::posix_file_system fs;
    for (bool stat_all : {true, false}) {
        memory_arena arena;
        std::vector<zgit::dir_entry> entries;
        if (stat_all) fs.lstat_dir(dir.path(), substring(), false, &entries, &arena);
        else fs.list_dir(dir.path(), substring(), false, &entries, &arena);
        ASSERT_EQ(entries.size(), 4u);
        for (zgit::dir_entry const& e : entries) {
            std::string const name(e.name, e.name_length);
            // Only lstat_dir reports the executable kind; list_dir gives "run" kind 0, like a
            // plain file. Directories and links are told apart by both.
            uint32_t const expected = name == "abcd" ? uint32_t{zgit::kind_directory}
                                      : name == "ln" ? uint32_t{zgit::kind_symlink}
                                      : name == "run" && stat_all ? uint32_t{zgit::kind_executable}
                                                                  : 0u;
            EXPECT_EQ(e.kind, expected) << name;
            // The byte just past the name, not counted in name_length, is a slash for a directory
            // and NUL for the rest.
            EXPECT_EQ(e.name[e.name_length], name == "abcd" ? '/' : '\0') << name;
            // Sizes are filled only by lstat_dir, and a directory's stays 0 even then. The link
            // counts as nonzero through its four-byte text "abce".
            EXPECT_EQ(e.size != 0, stat_all && name != "abcd") << name;
        }
    }
}

TEST(posix_file_system, stat_dir_lists_in_inode_order_and_follows_links) {
    scratch_dir dir;
    mkdir((dir / "sub").c_str(), 0700);
    // Each file's size follows from its letter: "a" holds 1 byte, "c" 3 and "h" 8, so the checks
    // below can work out the size from the name.
    for (char c = 'a'; c <= 'h'; ++c) dir.write(std::string("sub/") + c, std::string(c - 'a' + 1, c));
    ASSERT_EQ(symlink("sub", (dir / "sublink").c_str()), 0);
    ASSERT_EQ(symlink("sub/b", (dir / "filelink").c_str()), 0);
    zgit::posix_file_system fs;
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
    fs.stat_dir(dir.path(), "sub", &files, &dirs, &arena);
    ASSERT_EQ(files.size(), 8u);
    // Strictly increasing is right here, since eight separate files in one folder have eight
    // different inode numbers.
    for (size_t i = 1; i < files.size(); ++i) EXPECT_LT(files[i - 1].inode, files[i].inode);
    for (zgit::dir_entry const& e : files) {
        std::string const name(e.name, e.name_length);
        EXPECT_EQ(e.size, name.back() - 'a' + 1) << name;
        // Names carry the listed subfolder as a prefix, so they are relative to the root and not
        // to "sub".
        EXPECT_EQ(name.substr(0, 4), "sub/");
    }
    // Only files is cleared. "sub" holds no folders, so the two directories expected next are
    // "sub" and "sublink", the latter counted because links are followed.
    files.clear();
    fs.stat_dir(dir.path(), substring(), &files, &dirs, &arena);
    ASSERT_EQ(dirs.size(), 2u);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::string(files[0].name), "filelink");
    // Two bytes is the size of "sub/b" itself; the link's own text would give five.
    EXPECT_EQ(files[0].size, 2);
}

TEST(posix_file_system, lstat_fills_the_stamp_or_leaves_it) {
    scratch_dir dir;
    std::string const path = dir.write("f", "12345");
    zgit::posix_file_system fs;
    zgit::file_stat st;
    ASSERT_TRUE(fs.lstat(path.c_str(), &st));
    EXPECT_EQ(st.size, 5);
    // The time is in nanoseconds: the bound is 10^9 seconds after the epoch, written as 10^18. A
    // value in plain seconds would fall far below it.
    EXPECT_GT(st.mtime, 1000000000ll * 1000000000ll);
    zgit::file_stat untouched;
    // A marker value, to show that a failed lstat leaves the caller's struct alone.
    untouched.size = 77;
    EXPECT_FALSE(fs.lstat((dir / "none").c_str(), &untouched));
    EXPECT_EQ(untouched.size, 77);
    EXPECT_TRUE(fs.is_dir(dir.path().c_str()));
    EXPECT_FALSE(fs.is_dir(path.c_str()));
}

}  // namespace

namespace {

// Reads and listings below a root never pass through a symbolic link or
// climb out of it; a final link is read as its target text.
TEST(posix_file_system, reads_and_listings_beneath_a_root_follow_no_link) {
    scratch_dir dir;
    ASSERT_EQ(mkdir((dir / "root").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "root/real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "outside").c_str(), 0755), 0);
    dir.write("root/real/file", "inside");
    dir.write("outside/file", "outside");
    dir.write("secret", "s");
    ASSERT_EQ(symlink("../outside", (dir / "root/up").c_str()), 0);
    ASSERT_EQ(symlink("real", (dir / "root/alias").c_str()), 0);
    ASSERT_EQ(symlink("file", (dir / "root/real/link").c_str()), 0);
    zgit::posix_file_system fs;
    std::string const root = dir / "root";
    struct read_case {
        char const* relative;
        char const* content;  // null when the read must fail
    };
    // "alias" leads to a folder inside the root and "real/../real/file" ends inside it, yet both
    // fail: links on the way, ".." and empty components are refused wherever they lead.
    // "real/link" gives the link's text "file", not the bytes "inside", and "real" fails because
    // it is a directory.
    for (read_case const& c : std::vector<read_case>{{"real/file", "inside"},
                                                     {"real/link", "file"},
                                                     {"up/file", nullptr},
                                                     {"alias/file", nullptr},
                                                     {"../secret", nullptr},
                                                     {"real/../real/file", nullptr},
                                                     {"real//file", nullptr},
                                                     {"real", nullptr}}) {
        auto read = fs.read_file_beneath(root, c.relative, size_limit::object_limit);
        ASSERT_EQ(read.ok(), c.content != nullptr) << c.relative;
        if (c.content) {
            EXPECT_EQ(std::string(read.value()->data(), read.value()->size()), c.content) << c.relative;
        }
    }
    // A link in the root itself is the caller's to choose, and is followed.
    ASSERT_EQ(symlink("root", (dir / "root_link").c_str()), 0);
    for (std::string const& from : {root, dir / "root_link"}) {
        for (char const* sub : {"real", "up", "alias", "..", "real/.", "./real", "real/", "real//", "up/.."}) {
            std::vector<zgit::dir_entry> entries;
            memory_arena arena;
            fs.lstat_dir(from, sub, false, &entries, &arena);
            // lstat_dir returns nothing, so a refused path shows only as an empty list. "real"
            // yields its two entries, "file" and "link"; even "real/" and "./real", which name the
            // same folder, yield none.
            EXPECT_EQ(entries.size(), std::string(sub) == "real" ? 2u : 0u) << from << " " << sub;
        }
    }
}

}  // namespace
