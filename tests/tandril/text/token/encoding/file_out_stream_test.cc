/*
 * Saves texts through FileOutStream onto real files and checks what each save leaves: the text,
 * inode, mode, owner, links and temporary files. Most tests go through save(), which writes once,
 * commits and returns a save_outcome; recording_services can fail the flush and takes the place of
 * the administrator copy. Cases that need another user, or might block, run in a forked child that
 * sends its outcome back through a pipe as text. Comparing inode numbers before and after tells a
 * replaced file from one written in place. Fixture tests share one test user, made only once, but
 * get a folder each.
 */
#include "tandril/text/token/encoding/file_out_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/log.h"
#include "core/random_numbers.h"
#include "tests/support/scoped_tmpfs.h"
#include "core/sanitizers.h"
#include "core/tempfile.h"
#include "tests/support/child_process.h"
#include "tests/support/test_user.h"

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_whole(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream is destroyed at the end of the statement, so the text is flushed and the file
// closed before the caller goes on. Truncating an existing file keeps its inode, mode and links.
void write_whole(std::string const& path, std::string const& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Follows symbolic links, so tests that look at a link itself call lstat instead. If stat fails,
// the test fails and the caller gets a zeroed struct.
struct stat stat_of(std::string const& path) {
    struct stat st = {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

bool exists(std::string const& path) { return access(path.c_str(), F_OK) == 0; }

// The suffix has 9 characters, so with the leading dot a name needs at least one more in between:
// ".a.corv-tmp" (11) passes, while "..corv-tmp" (10) does not.
bool is_temporary_name(std::string const& name) {
    return name.size() > 10 && name[0] == '.' && name.compare(name.size() - 9, 9, ".corv-tmp") == 0;
}

// The prefix is 13 characters long; a shorter name compares unequal rather than out of range.
bool is_staging_folder_name(std::string const& name) { return name.compare(0, 13, "corvane-save.") == 0; }

// Temporary save files in `folder` (or, with `is_wanted` given, the entries
// it picks); with an owner given, only that user's.
std::vector<std::string> temporary_files_in(std::string const& folder, int owner = -1,
                                            bool (*is_wanted)(std::string const&) = is_temporary_name) {
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return found;
    // readdir gives the entries in no fixed order, so callers compare whole lists only when they
    // hold at most one name.
    while (dirent* entry = readdir(dir)) {
        std::string const name = entry->d_name;
        if (!is_wanted(name)) continue;
        struct stat st;
        // lstat judges a link by its own owner. An entry that vanished since readdir is skipped,
        // which can happen in a folder shared with other processes such as /tmp.
        if (owner >= 0 && (lstat((folder + "/" + name).c_str(), &st) != 0 || int(st.st_uid) != owner)) continue;
        found.push_back(name);
    }
    closedir(dir);
    return found;
}

// Records the administrator copies a save asks for, and fails the flush to
// the disk on request.
class recording_services : public save_services {
public:
    // One call of administrator_copy, kept as plain strings so that it can cross the pipe from a
    // child process.
    struct copy_call {
        std::string source;
        std::string target;
        std::string content;  // of the source when the copy was asked for
        std::string identity;  // the file the copy may overwrite, as the elevated step takes it
    };

    // Fails as a system call does, with -1 and the reason in errno, because the tests expect
    // strerror of that same number in the save's message.
    int sync_file(int fd) override {
        if (sync_error != 0) {
            errno = sync_error;
            return -1;
        }
        return save_services::sync_file(fd);
    }
    // Copies nothing, so the target keeps its old text even when success is reported.
    bool administrator_copy(char const* source, char const* target, file_identity const& expected,
                            std::string* message) override {
        // The source must be read here, during the call: the staged file is expected to be gone
        // once the save has returned.
        copies.push_back({source, target, read_whole(source), file_identity_text(expected)});
        *message = copy_reason;
        return copy_succeeds;
    }

    // An errno value for the next flushes to fail with; 0 lets the real flush run.
    int sync_error = 0;
    bool copy_succeeds = true;
    // The reason handed to the stream on failure and on success alike; the tests expect it in the
    // save's message only when the copy failed.
    std::string copy_reason;
    std::vector<copy_call> copies;
};

// What a save reported. The defaults describe a save that reported nothing: not committed, and
// code -1, which shows that no code was set.
struct save_outcome {
    bool committed = false;
    std::string message;
    int code = -1;
    std::vector<recording_services::copy_call> copies;
};

// The result of write is not looked at, so an error while writing has to show in what commit
// reports. The stream is destroyed on return, so a caller may look for temporary files right away.
// The services belong to the caller and must outlive the stream.
save_outcome save(std::string const& path, int flags, std::string const& text, recording_services& services) {
    save_outcome outcome;
    FileOutStream stream(path, flags, services);
    stream.write(text.data(), text.size());
    outcome.committed = stream.commit(&outcome.message, &outcome.code);
    outcome.copies = services.copies;
    return outcome;
}

// Saves with fresh services: a real flush, and an administrator copy that claims success without
// copying.
save_outcome save(std::string const& path, int flags, std::string const& text) {
    recording_services services;
    return save(path, flags, text, services);
}

// The outcome crosses from a child process as length-prefixed strings.
void put(std::string* out, std::string const& text) {
    *out += std::to_string(text.size()) + ":" + text;
}

// Reads the string that starts at *at and moves *at behind it. An outcome that is committed,
// without message and with code -1 is "1:10:2:-1": the calls return "1", "" and "-1" and leave *at
// at 3, 5 and 9. Because the length comes first, the text itself may hold colons or line breaks.
std::string take(std::string const& in, size_t* at) {
    size_t const colon = in.find(':', *at);
    size_t const length = std::stoul(in.substr(*at, colon - *at));
    *at = colon + 1 + length;
    return in.substr(colon + 1, length);
}

// decode reads the fields in exactly this order, so a field added here must be added there at the
// same place.
std::string encode(save_outcome const& outcome) {
    std::string out;
    put(&out, outcome.committed ? "1" : "0");
    put(&out, outcome.message);
    put(&out, std::to_string(outcome.code));
    for (auto const& copy : outcome.copies) {
        put(&out, copy.source);
        put(&out, copy.target);
        put(&out, copy.content);
        put(&out, copy.identity);
    }
    return out;
}

save_outcome decode(std::string const& in) {
    save_outcome outcome;
    size_t at = 0;
    outcome.committed = take(in, &at) == "1";
    outcome.message = take(in, &at);
    outcome.code = std::stoi(take(in, &at));
    // The number of copies is not sent: groups of four strings follow the first three until the
    // text ends.
    while (at < in.size()) {
        recording_services::copy_call copy;
        copy.source = take(in, &at);
        copy.target = take(in, &at);
        copy.content = take(in, &at);
        copy.identity = take(in, &at);
        outcome.copies.push_back(copy);
    }
    return outcome;
}

using test_support::test_user;

// Runs `work` in a child, as `user` when one is given, and returns its
// outcome. With `timeout_ms` above 0 a child still at work by then fails
// the test and is killed: a save that waits for a pipe's reader would
// otherwise hold the test for good.
save_outcome run_in_child(std::function<save_outcome()> const& work, test_user const* user, int timeout_ms = 0) {
    int report[2];
    if (pipe(report) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    pid_t const pid = fork();
    if (pid == 0) {
        // The child only writes, so it gives up its copy of the reading end.
        close(report[0]);
        if (user && !test_support::become(*user)) _exit(2);
        // The work runs on the child's copy of memory. Whatever it changes there, and any check
        // that fails there, stays in the child; only the encoded outcome reaches the parent.
        std::string const text = encode(work());
        size_t done = 0;
        // A pipe may take fewer bytes than offered, above all when the text is longer than its
        // buffer, so the rest is offered again.
        while (done < text.size()) {
            ssize_t const n = write(report[1], text.data() + done, text.size() - done);
            if (n <= 0) _exit(3);
            done += size_t(n);
        }
        // _exit ends the forked copy of the test program without running its exit handlers or
        // destroying its static objects, which belong to the parent's run.
        _exit(0);
    }
    // While the parent holds a writing end itself, read would never report the end of the text,
    // and the loop below would not finish.
    close(report[1]);
    std::string text;
    // The deadline is fixed once, so a child that sends its text in small pieces does not gain
    // time with each piece.
    int64_t const deadline = time_now_milliseconds() + timeout_ms;
    for (;;) {
        pollfd ready = {report[0], POLLIN, 0};
        int const left_ms = timeout_ms > 0 ? int(deadline - time_now_milliseconds()) : -1;
        // Without a timeout this is skipped and read blocks until the child writes or ends. With
        // one, a poll that times out and a poll that fails both count as a child still at work.
        if (timeout_ms > 0 && (left_ms <= 0 || poll(&ready, 1, left_ms) <= 0)) {
            ADD_FAILURE() << "the child still works after " << timeout_ms << " ms";
            kill(pid, SIGKILL);
            break;
        }
        char chunk[4096];
        ssize_t const n = read(report[0], chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, size_t(n));
    }
    close(report[0]);
    int status = 0;
    // Waiting comes after reading: a child whose text fills the pipe could not end before somebody
    // read it. It also reaps a child killed above.
    waitpid(pid, &status, 0);
    if (user) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not become " << user->name;
    }
    // A child that died before reporting gives the default outcome, which reads as a save that was
    // not committed.
    if (text.empty()) return {};
    return decode(text);
}

save_outcome run_as(test_user const& user, std::function<save_outcome()> const& work) {
    return run_in_child(work, &user);
}

// Holds one test user for the whole suite, and a new temporary folder for each test.
class FileOutStreamTest : public ::testing::Test {
protected:
    // The pointer stays null when no user could be made, and REQUIRE_TEST_USER then skips the
    // tests that need one. release hands the object to the static pointer, so TearDownTestSuite
    // must delete it.
    static void SetUpTestSuite() { user = test_support::make_test_user("corvsave").release(); }
    static void TearDownTestSuite() {
        if (!user) return;
        // The account is removed before the object that describes it is deleted.
        EXPECT_TRUE(test_support::remove_test_user(*user)) << "the test user " << user->name << " is left";
        delete user;
        user = nullptr;
    }

    void SetUp() override {
        dir.reset(create_tempdir());
        // A failed assertion in SetUp keeps the test body from running, so tests can rely on root
        // being set.
        ASSERT_TRUE(dir);
        root = dir->path();
        // Test users must reach the folders made inside.
        chmod(root.c_str(), 0755);
    }

    // True when running as root with a test user; otherwise the test skips.
    bool have_test_user() const { return user != nullptr; }

    // mkdir applies the umask to the mode, so chmod sets it again exactly: under umask 022 a
    // wanted 0777 would otherwise become 0755, and other users could not create files there. Owner
    // and group are root unless given.
    std::string make_folder(std::string const& name, mode_t mode, uid_t owner = 0, gid_t group = 0) {
        std::string const path = root + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), mode), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_EQ(chown(path.c_str(), owner, group), 0);
        return path;
    }

    // Null unless the suite could make a user; shared by all tests of the fixture and owned by it.
    static test_user* user;
    std::unique_ptr<tempfile> dir;
    std::string root;
};

test_user* FileOutStreamTest::user = nullptr;

// Must stand directly in a test body, since GTEST_SKIP returns from the function it is in. The
// statement is closed by the semicolon at the place of use.
#define REQUIRE_TEST_USER()                                                                        \
    if (!have_test_user())                                                                         \
    GTEST_SKIP() << "needs root and useradd to make a test user (running as uid " << geteuid() << ")"

TEST_F(FileOutStreamTest, an_atomic_save_replaces_the_file_and_keeps_its_mode) {
    for (mode_t const mode : {0600, 0640, 0604, 0750, 0444}) {
        if (mode == 0444 && geteuid() != 0) continue;  // only root may write it
        SCOPED_TRACE(mode);
        std::string const path = root + "/file.txt";
        // The old text is the longer one, so any part of it left behind the new text would show in
        // the comparison.
        write_whole(path, "old text that is longer than the new one");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // The old file still exists while its replacement is being written, so the two cannot
        // share an inode number; an equal number afterwards means the save wrote in place.
        ino_t const old_inode = stat_of(path).st_ino;

        save_outcome const outcome = save(path, file_out_atomic, "new text");
        EXPECT_TRUE(outcome.committed) << outcome.message;
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(outcome.code, out_stream_ok);
        EXPECT_EQ(read_whole(path), "new text");
        struct stat const after = stat_of(path);
        // The mask drops the file type and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_NE(after.st_ino, old_inode) << "the file was not replaced";
        EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
        // The next round has to create the file anew, with an inode and mode of its own.
        unlink(path.c_str());
    }
}

TEST_F(FileOutStreamTest, a_new_file_is_created_with_the_text) {
    std::string const path = root + "/new.txt";
    save_outcome const outcome = save(path, file_out_atomic, "first text\n");
    EXPECT_TRUE(outcome.committed) << outcome.message;
    EXPECT_EQ(read_whole(path), "first text\n");
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
}

// A null pointer or a length of 0 is answered with 0 but does not spoil the stream: the three
// bytes that follow are still committed. After commit the stream takes nothing more, and the file
// stays as committed.
TEST_F(FileOutStreamTest, writes_accept_only_real_bytes) {
    std::string const path = root + "/file.txt";
    FileOutStream stream(path, file_out_atomic);
    EXPECT_EQ(stream.write(nullptr, 5), 0u);
    EXPECT_EQ(stream.write("abc", 0), 0u);
    EXPECT_EQ(stream.write("abc", 3), 3u);
    std::string message;
    int code = -1;
    EXPECT_TRUE(stream.commit(&message, &code));
    EXPECT_EQ(stream.write("late", 4), 0u);
    EXPECT_EQ(read_whole(path), "abc");
}

TEST_F(FileOutStreamTest, keeps_owner_and_group_of_another_users_file) {
    REQUIRE_TEST_USER();
    struct ownership {
        uid_t owner;
        gid_t group;
    };
    // Both ids foreign, then only the owner, then only the group, so that keeping one of them
    // cannot hide the loss of the other. The replacement is a new file made by root, so it has the
    // old ids only if the save sets them.
    for (ownership const o : {ownership{user->uid, user->gid}, ownership{user->uid, 0}, ownership{0, user->gid}}) {
        SCOPED_TRACE(std::to_string(o.owner) + ":" + std::to_string(o.group));
        std::string const path = root + "/theirs.txt";
        write_whole(path, "old");
        ASSERT_EQ(chown(path.c_str(), o.owner, o.group), 0);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        ino_t const old_inode = stat_of(path).st_ino;

        save_outcome const outcome = save(path, file_out_atomic, "new");
        EXPECT_TRUE(outcome.committed) << outcome.message;
        struct stat const after = stat_of(path);
        EXPECT_EQ(after.st_uid, o.owner);
        EXPECT_EQ(after.st_gid, o.group);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_NE(after.st_ino, old_inode);
        EXPECT_EQ(read_whole(path), "new");
        EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
        unlink(path.c_str());
    }
}

// Renaming a new file over one name would cut the tie: second.txt would keep the old text and a
// link count of 1. Hence both names must show the new text on the same inode, with the count still
// 2.
TEST_F(FileOutStreamTest, a_file_with_hard_links_is_written_in_place) {
    std::string const first = root + "/first.txt";
    std::string const second = root + "/second.txt";
    write_whole(first, "old text");
    ASSERT_EQ(chmod(first.c_str(), 0640), 0);
    ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
    ino_t const inode = stat_of(first).st_ino;

    save_outcome const outcome = save(first, file_out_atomic, "new");
    EXPECT_TRUE(outcome.committed) << outcome.message;
    EXPECT_EQ(read_whole(first), "new");
    EXPECT_EQ(read_whole(second), "new");
    struct stat const after = stat_of(second);
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
}

TEST_F(FileOutStreamTest, a_symbolic_link_stays_and_its_target_is_replaced) {
    // Link and target lie in different folders, so the relative link text works only when resolved
    // from the link's folder. It also lets the test look for leftovers in both places.
    std::string const links = make_folder("links", 0755);
    std::string const targets = make_folder("targets", 0755);
    std::string const target = targets + "/real.txt";
    write_whole(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0604), 0);
    // Both an absolute and a relative link text.
    for (std::string const& link_text : {target, std::string("../targets/real.txt")}) {
        SCOPED_TRACE(link_text);
        // Taken anew in each round, since the round before has already replaced the target.
        ino_t const old_inode = stat_of(target).st_ino;
        std::string const link_path = links + "/link.txt";
        ASSERT_EQ(symlink(link_text.c_str(), link_path.c_str()), 0);

        save_outcome const outcome = save(link_path, file_out_atomic, "through " + link_text);
        EXPECT_TRUE(outcome.committed) << outcome.message;
        struct stat link_stat;
        // lstat looks at the link itself; a save that renamed onto the link's path would have left
        // a regular file here.
        ASSERT_EQ(lstat(link_path.c_str(), &link_stat), 0);
        EXPECT_TRUE(S_ISLNK(link_stat.st_mode));
        char text[4096] = {};
        // readlink adds no terminating zero. The zeroed buffer and the one byte held back make the
        // result a proper string.
        ASSERT_GT(readlink(link_path.c_str(), text, sizeof text - 1), 0);
        EXPECT_EQ(std::string(text), link_text);
        EXPECT_EQ(read_whole(target), "through " + link_text);
        struct stat const after = stat_of(target);
        EXPECT_NE(after.st_ino, old_inode);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        EXPECT_EQ(temporary_files_in(links), std::vector<std::string>());
        EXPECT_EQ(temporary_files_in(targets), std::vector<std::string>());
        unlink(link_path.c_str());
    }
}

using test_support::scoped_tmpfs;

// A rename cannot cross file systems, so a temporary file made beside the link could not replace
// the target. The save has to work in the target's folder, or write in place.
TEST_F(FileOutStreamTest, a_link_into_another_file_system_saves) {
    scoped_tmpfs other(root + "/other", "size=1m");
    if (!other.mounted) GTEST_SKIP() << "mounting a tmpfs was refused: " << other.failure;
    std::string const target = other.path + "/real.txt";
    write_whole(target, "old");
    std::string const link_path = root + "/link.txt";
    ASSERT_EQ(symlink(target.c_str(), link_path.c_str()), 0);

    save_outcome const outcome = save(link_path, file_out_atomic, "new");
    EXPECT_TRUE(outcome.committed) << outcome.message;
    EXPECT_EQ(read_whole(target), "new");
    struct stat link_stat;
    ASSERT_EQ(lstat(link_path.c_str(), &link_stat), 0);
    EXPECT_TRUE(S_ISLNK(link_stat.st_mode));
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
    EXPECT_EQ(temporary_files_in(other.path), std::vector<std::string>());
}

TEST_F(FileOutStreamTest, a_full_disk_fails_and_keeps_the_original) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    scoped_tmpfs small(root + "/small", "size=64k");
    if (!small.mounted) GTEST_SKIP() << "mounting a tmpfs was refused: " << small.failure;
    std::string const path = small.path + "/file.txt";
    std::string const original = "the original text\n";
    write_whole(path, original);

    // 256 KiB cannot fit into 64 KiB. As save() ignores what write returns, the stream must
    // remember the error until commit, which reports it as the plain system message.
    save_outcome const outcome = save(path, file_out_atomic, std::string(256 * 1024, 'x'));
    EXPECT_FALSE(outcome.committed);
    EXPECT_EQ(outcome.message, std::strerror(ENOSPC));
    EXPECT_EQ(outcome.code, out_stream_failed);
    EXPECT_EQ(read_whole(path), original);
    EXPECT_EQ(temporary_files_in(small.path), std::vector<std::string>());
}

// Log lines that contain a given text, while it lives.
class log_lines_with : public log_listener {
public:
    // Listens from construction to destruction, so a count covers only what is logged while the
    // object is in scope.
    explicit log_lines_with(std::string wanted) : wanted(std::move(wanted)) { register_log_listener(this); }
    ~log_lines_with() override { deregister_log_listener(this); }
    // The length is passed on because it, not a terminating zero, marks the end of the text here.
    // A line counts once, however often it holds the wanted text.
    void log(log_location const&, char const* text, unsigned long len) override {
        if (std::string(text, len).find(wanted) != std::string::npos) ++count;
    }
    std::string const wanted;
    std::atomic<int> count{0};
};

// A folder with no inode left for a temporary file: only the original fits.
TEST_F(FileOutStreamTest, no_inode_left_saves_in_place_only_when_the_text_fits) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // With 4 KiB pages the disk has 16. An original of 30997 bytes takes 8 of them and leaves 32
    // KiB, so 48 KiB are refused, although they would fit if the original were given up first;
    // 1000 bytes fit. An original of 100 bytes takes one page, which leaves 60 KiB for the 30 KiB
    // text.
    struct full_case {
        size_t original_size;
        size_t new_size;
        bool committed;
    };
    // 64 KiB hold the original and, beside it, 32 KiB more at most.
    for (full_case const c : {full_case{30997, 48 * 1024, false}, full_case{30997, 1000, true},
                              full_case{100, 30 * 1024, true}}) {
        SCOPED_TRACE(std::to_string(c.original_size) + " -> " + std::to_string(c.new_size));
        // One of the two inodes is the root folder of the tmpfs, the other goes to the original.
        // The mount is made anew in each round and ends with it.
        scoped_tmpfs small(root + "/small", "size=64k,nr_inodes=2");
        if (!small.mounted) GTEST_SKIP() << "mounting a tmpfs was refused: " << small.failure;
        std::string const path = small.path + "/file.txt";
        std::string const original(c.original_size, 'o');
        write_whole(path, original);
        // write_whole reports no error, so this makes sure the original really fitted on the disk.
        ASSERT_EQ(read_whole(path), original);
        ino_t const inode = stat_of(path).st_ino;

        log_lines_with note("saved in place");
        std::string const replacement(c.new_size, 'n');
        save_outcome const outcome = save(path, file_out_atomic, replacement);
        EXPECT_EQ(outcome.committed, c.committed) << outcome.message;
        // The note is expected once in every case, the refused one included.
        EXPECT_EQ(note.count, 1);
        // The inode stays the same whether the save succeeds or not, since the only file that can
        // be written is the original.
        EXPECT_EQ(stat_of(path).st_ino, inode);
        if (c.committed) {
            EXPECT_EQ(outcome.code, out_stream_ok);
            EXPECT_EQ(read_whole(path), replacement);
        } else {
            EXPECT_EQ(outcome.message, std::strerror(ENOSPC));
            EXPECT_EQ(outcome.code, out_stream_failed);
            EXPECT_EQ(read_whole(path), original);
        }
    }
}

// The second link forces a save in place, where cutting the file first would lose the text if the
// new one did not fit. 16 KiB of original and 40 KiB of filler leave 8 KiB free, too little for 12
// KiB beside the original, so the save is refused before either name changes.
TEST_F(FileOutStreamTest, a_hard_linked_file_on_a_full_disk_is_refused_untouched) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    scoped_tmpfs small(root + "/small", "size=64k");
    if (!small.mounted) GTEST_SKIP() << "mounting a tmpfs was refused: " << small.failure;
    std::string const first = small.path + "/first.txt";
    std::string const second = small.path + "/second.txt";
    std::string const original(16 * 1024, 'o');
    write_whole(first, original);
    ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
    write_whole(small.path + "/filler", std::string(40 * 1024, 'f'));

    save_outcome const outcome = save(first, file_out_atomic, std::string(12 * 1024, 'n'));
    EXPECT_FALSE(outcome.committed);
    EXPECT_EQ(outcome.message, std::strerror(ENOSPC));
    EXPECT_EQ(outcome.code, out_stream_failed);
    EXPECT_EQ(read_whole(first), original);
    EXPECT_EQ(read_whole(second), original);

    // The same save fits once the filler is gone.
    unlink((small.path + "/filler").c_str());
    // Without the filler 48 KiB are free, so the same 12 KiB now pass.
    save_outcome const again = save(first, file_out_atomic, std::string(12 * 1024, 'n'));
    EXPECT_TRUE(again.committed) << again.message;
    EXPECT_EQ(read_whole(second), std::string(12 * 1024, 'n'));
}

// With every descriptor taken no temporary file can be made, and writing in
// place would fail the same way after the target was cut.
TEST_F(FileOutStreamTest, no_descriptor_left_fails_before_touching_the_target) {
#if defined(CORVANE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
#endif
    std::string const path = root + "/file.txt";
    write_whole(path, "original");
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The limit is lowered in a child, so the test program itself keeps its descriptors.
    pid_t const pid = fork();
    if (pid == 0) {
        close(report[0]);
        // dup returns the lowest free number, so all numbers below it are taken. The limit is one
        // more than the highest number allowed: if dup gives 5, then 0 to 4 are in use, and a
        // limit of 5 leaves none to open. The pipe is open already and goes on working.
        int const lowest_free = dup(0);
        close(lowest_free);
        rlimit const limit{rlim_t(lowest_free), rlim_t(lowest_free)};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
        save_outcome outcome;
        {
            // The flag rules out the administrator copy, so the open error itself has to be what
            // is reported. The block ends the stream before the outcome is sent.
            FileOutStream stream(path, file_out_atomic | file_out_no_administrator);
            stream.write("changed", 7);
            outcome.committed = stream.commit(&outcome.message, &outcome.code);
        }
        std::string const text = encode(outcome);
        // The text is short enough to go into the pipe in one write; anything less ends the child
        // with status 3, which the parent notices.
        _exit(write(report[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 3);
    }
    close(report[1]);
    std::string const text = test_support::read_until_closed(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child ended with status " << status << ": " << text;
    save_outcome const outcome = decode(text);
    EXPECT_FALSE(outcome.committed);
    EXPECT_EQ(outcome.message, std::strerror(EMFILE));
    EXPECT_EQ(outcome.code, out_stream_failed);
    EXPECT_EQ(read_whole(path), "original");
}

// 255 bytes is the longest name a folder entry may have on Linux. A temporary name that added the
// dot and the 9-character suffix to the full name would need 265, so the name has to be shortened
// for the file to be replaced at all.
TEST_F(FileOutStreamTest, a_file_with_the_longest_name_saves_through_a_temporary_file) {
    std::string const path = root + "/" + std::string(255, 'n');
    write_whole(path, "old");
    ino_t const old_inode = stat_of(path).st_ino;
    save_outcome const outcome = save(path, file_out_atomic, "new");
    EXPECT_TRUE(outcome.committed) << outcome.message;
    EXPECT_EQ(read_whole(path), "new");
    EXPECT_NE(stat_of(path).st_ino, old_inode) << "the file was not replaced";
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
}

// Saves killed at random moments leave whole versions and, at worst, their
// temporary files; the next save that succeeds removes the ones that are old.
TEST_F(FileOutStreamTest, killed_saves_leave_whole_versions_and_a_clean_save_removes_their_temporaries) {
    std::string const path = root + "/file.txt";
    size_t const size = 256 * 1024;
    write_whole(path, std::string(size, 'a'));
    std::vector<std::string> leftovers;
    // A fixed seed repeats the same delays in each run, though where a save is when it is killed
    // still depends on scheduling.
    unsigned int state = 12345;
    for (int round = 0; round < 300; ++round) {
        // Each round writes a single letter, going round after 'z': round 25 writes 'z' and round
        // 26 'a' again. A file with two letters would be a mix of two versions.
        char const version = char('a' + round % 26);
        pid_t const pid = fork();
        if (pid == 0) {
            std::string const text(size, version);
            FileOutStream stream(path, file_out_atomic);
            stream.write(text.data(), text.size());
            std::string message;
            int code;
            _exit(stream.commit(&message, &code) ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        // Delays from 0 to 2999 microseconds let the kill fall anywhere from before the first
        // write to after the commit.
        usleep(minstd_next(&state) % 3000);
        kill(pid, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read, or it might still replace it in between.
        waitpid(pid, &status, 0);
        std::string const text = read_whole(path);
        // The size is checked first, which also makes sure that text[0] exists. Any whole version
        // will do, as the killed save may or may not have got as far as its rename.
        ASSERT_EQ(text.size(), size) << "round " << round;
        ASSERT_EQ(text.find_first_not_of(text[0]), std::string::npos) << "round " << round;
    }
    leftovers = temporary_files_in(root);
    if (leftovers.empty()) GTEST_SKIP() << "no save was killed before its rename";

    // Leftovers younger than a minute may belong to a save still running.
    timespec const two_minutes_ago[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    for (std::string const& name : leftovers) {
        // The first leftover keeps its recent time and the others are set 120 seconds back, past
        // the one-minute limit. The next save must therefore remove all but the first.
        if (name == leftovers.front()) continue;
        ASSERT_EQ(utimensat(AT_FDCWD, (root + "/" + name).c_str(), two_minutes_ago, 0), 0);
    }
    save_outcome const outcome = save(path, file_out_atomic, "clean");
    EXPECT_TRUE(outcome.committed) << outcome.message;
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>{leftovers.front()});
    // Now the last one is made old as well, and one more successful save must clear it away.
    ASSERT_EQ(utimensat(AT_FDCWD, (root + "/" + leftovers.front()).c_str(), two_minutes_ago, 0), 0);
    EXPECT_TRUE(save(path, file_out_atomic, "clean again").committed);
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
    EXPECT_EQ(read_whole(path), "clean again");
}

// The flush fails when the text has already been written to the temporary file. The save must then
// give up the rename, remove that file and pass on the error it got.
TEST_F(FileOutStreamTest, a_failed_flush_to_disk_keeps_the_original) {
    std::string const path = root + "/file.txt";
    write_whole(path, "original");
    for (int const failure : {EIO, ENOSPC, EDQUOT}) {
        SCOPED_TRACE(failure);
        recording_services services;
        services.sync_error = failure;
        save_outcome const outcome = save(path, file_out_atomic, "replacement", services);
        EXPECT_FALSE(outcome.committed);
        EXPECT_EQ(outcome.message, std::strerror(failure));
        EXPECT_EQ(outcome.code, out_stream_failed);
        EXPECT_EQ(read_whole(path), "original");
        EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
    }
}

TEST_F(FileOutStreamTest, a_failed_flush_in_place_is_reported) {
    std::string const path = root + "/file.txt";
    recording_services services;
    services.sync_error = EIO;
    // Flags of 0 write straight to the target. No file existed before, so there is no original to
    // compare, and only the report is checked.
    save_outcome const outcome = save(path, 0, "text", services);
    EXPECT_FALSE(outcome.committed);
    EXPECT_EQ(outcome.message, std::strerror(EIO));
    EXPECT_EQ(outcome.code, out_stream_failed);
}

// The file cannot be written here either, but the cause is the missing folder. It must be reported
// as such, and must not lead to an administrator copy or a read-only message.
TEST_F(FileOutStreamTest, a_missing_folder_fails_with_the_open_error) {
    std::string const path = root + "/missing/file.txt";
    for (int const flags : {0, file_out_atomic, file_out_atomic | file_out_may_add_write}) {
        SCOPED_TRACE(flags);
        save_outcome const outcome = save(path, flags, "text");
        EXPECT_FALSE(outcome.committed);
        EXPECT_EQ(outcome.message, std::strerror(ENOENT));
        EXPECT_EQ(outcome.code, out_stream_failed);
        EXPECT_TRUE(outcome.copies.empty());
        EXPECT_FALSE(exists(path));
    }
}

TEST_F(FileOutStreamTest, an_uncommitted_stream_leaves_no_temporary_file) {
    std::string const path = root + "/file.txt";
    write_whole(path, "original");
    {
        FileOutStream stream(path, file_out_atomic);
        stream.write("abandoned", 9);
        // Checked while the stream is alive: without a temporary file at this point, the empty
        // list after the block would prove nothing about cleaning up.
        EXPECT_EQ(temporary_files_in(root).size(), 1u) << "the save should write a temporary file";
    }
    // The stream went out of scope without commit, so its destructor has to have removed the file.
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
    EXPECT_EQ(read_whole(path), "original");
}

TEST_F(FileOutStreamTest, pipes_and_devices_are_refused_at_once_and_kept) {
    std::string const lonely = root + "/lonely";  // a pipe without a reader
    std::string const heard = root + "/heard";    // one with a reader waiting
    // Read-only on purpose: with file_out_may_add_write a save might add the write permission
    // before it notices that this is a pipe. The mode checked at the end shows that it did not.
    ASSERT_EQ(mkfifo(lonely.c_str(), 0400), 0);
    ASSERT_EQ(mkfifo(heard.c_str(), 0600), 0);
    // O_NONBLOCK lets the reading end open at once although nobody writes. From then on a writer
    // could open this pipe without waiting, whereas opening the lonely one for writing would
    // block.
    int const reader = open(heard.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (std::string const& path : {lonely, heard, std::string("/dev/null")}) {
        for (int flags : {file_out_atomic, 0, file_out_may_add_write}) {
            SCOPED_TRACE(path + " with flags " + std::to_string(flags));
            // A save that blocked on the pipe would hang the test, so it runs in a child with 2
            // seconds to finish. No user is given, so it keeps the rights of the test program.
            save_outcome const outcome = run_in_child([&] { return save(path, flags, "text"); }, nullptr, 2000);
            EXPECT_FALSE(outcome.committed);
            EXPECT_EQ(outcome.message, path + " is not a regular file");
            EXPECT_EQ(outcome.code, out_stream_failed);
            EXPECT_TRUE(outcome.copies.empty()) << "no administrator copy onto " << path;
        }
    }
    EXPECT_TRUE(S_ISFIFO(stat_of(lonely).st_mode));
    EXPECT_EQ(stat_of(lonely).st_mode & 07777, 0400u) << "a refused pipe keeps its permissions";
    EXPECT_TRUE(S_ISCHR(stat_of("/dev/null").st_mode));
    char got = 0;
    // With no writer the read returns 0, and with one that sent nothing it returns -1 because the
    // descriptor does not block. Only a byte that arrived gives 1.
    EXPECT_LE(read(reader, &got, 1), 0) << "the reader got a byte";
    close(reader);
    EXPECT_EQ(temporary_files_in(root), std::vector<std::string>());
}

TEST_F(FileOutStreamTest, a_read_only_own_file_is_refused_unless_write_may_be_added) {
    REQUIRE_TEST_USER();
    std::string const folder = make_folder("own", 0755, user->uid, user->gid);
    std::string const path = folder + "/file.txt";
    struct refusal {
        int flags;
        bool committed;
    };
    // Only file_out_may_add_write decides the result; with and without file_out_atomic the answers
    // are the same.
    for (refusal const r : {refusal{0, false}, refusal{file_out_atomic, false},
                            refusal{file_out_may_add_write, true}, refusal{file_out_atomic | file_out_may_add_write, true}}) {
        SCOPED_TRACE(r.flags);
        write_whole(path, "original");
        // The file is written by root first, so it is handed to the user before the mode is set.
        ASSERT_EQ(chown(path.c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);

        save_outcome const outcome = run_as(*user, [&] { return save(path, r.flags, "changed"); });
        EXPECT_EQ(outcome.committed, r.committed) << outcome.message;
        if (r.committed) {
            EXPECT_EQ(outcome.code, out_stream_ok);
            EXPECT_EQ(read_whole(path), "changed");
            // The added owner write bit turns 0444 into 0644 and stays after the save.
            EXPECT_EQ(stat_of(path).st_mode & 07777, 0644u);
        } else {
            EXPECT_EQ(outcome.message, path + " is readonly");
            EXPECT_EQ(outcome.code, out_stream_own_file_readonly);
            EXPECT_EQ(read_whole(path), "original");
            EXPECT_EQ(stat_of(path).st_mode & 07777, 0444u);
        }
        EXPECT_EQ(stat_of(path).st_uid, user->uid);
        // A user can add the permission to a file of their own, so no administrator is asked even
        // when the save is refused.
        EXPECT_TRUE(outcome.copies.empty());
        EXPECT_EQ(temporary_files_in(folder), std::vector<std::string>());
        EXPECT_EQ(temporary_files_in("/tmp", int(user->uid), is_staging_folder_name), std::vector<std::string>());
        unlink(path.c_str());
    }
}

// Folder and file are open to everyone, so the user could put a new file in place of the old one.
// But that file would belong to the user, and only root may give files away. The save therefore
// writes into the existing inode, which keeps root as owner.
TEST_F(FileOutStreamTest, an_owner_that_cannot_be_kept_is_written_in_place) {
    REQUIRE_TEST_USER();
    std::string const folder = make_folder("shared", 0777);
    std::string const path = folder + "/roots.txt";
    write_whole(path, "root's text");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ino_t const inode = stat_of(path).st_ino;

    save_outcome const outcome = run_as(*user, [&] { return save(path, file_out_atomic, "edited"); });
    EXPECT_TRUE(outcome.committed) << outcome.message;
    EXPECT_EQ(read_whole(path), "edited");
    struct stat const after = stat_of(path);
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, 0u);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(temporary_files_in(folder), std::vector<std::string>());
}

TEST_F(FileOutStreamTest, another_users_file_goes_through_an_administrator_copy) {
    REQUIRE_TEST_USER();
    // The user may write neither the folder nor the file, so neither a rename nor a write in place
    // can work.
    std::string const folder = make_folder("roots", 0755);
    std::string const path = folder + "/config.txt";
    struct copy_case {
        int flags;
        bool copy_succeeds;
    };
    for (copy_case const c : {copy_case{file_out_atomic, true}, copy_case{0, true}, copy_case{file_out_atomic, false},
                              copy_case{file_out_atomic | file_out_no_administrator, true}}) {
        SCOPED_TRACE(std::to_string(c.flags) + (c.copy_succeeds ? " copy succeeds" : " copy fails"));
        write_whole(path, "root's settings");
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);

        // The services are made inside the child, and what they recorded comes back as part of the
        // outcome.
        save_outcome const outcome = run_as(*user, [&] {
            recording_services services;
            services.copy_succeeds = c.copy_succeeds;
            services.copy_reason = "Authorization failed";
            return save(path, c.flags, "user's settings", services);
        });
        // The double copies nothing: the target stays as it was.
        EXPECT_EQ(read_whole(path), "root's settings");
        EXPECT_EQ(temporary_files_in("/tmp", int(user->uid), is_staging_folder_name), std::vector<std::string>());
        // With the copy forbidden, the refusal names the file and has the code for a file of
        // somebody else, not the one for the user's own.
        if (c.flags & file_out_no_administrator) {
            EXPECT_FALSE(outcome.committed);
            EXPECT_TRUE(outcome.copies.empty());
            EXPECT_EQ(outcome.message, path + " is readonly");
            EXPECT_EQ(outcome.code, out_stream_other_file_readonly);
            continue;
        }
        ASSERT_EQ(outcome.copies.size(), 1u);
        recording_services::copy_call const& copy = outcome.copies[0];
        // Staged in a folder of its own that nobody else may enter.
        std::string const staging = copy.source.substr(0, copy.source.rfind('/'));
        // The source is split into folder and file: for "/tmp/corvane-save.x/.y.corv-tmp" the
        // staging name is "corvane-save.x" and the file name ".y.corv-tmp".
        std::string const staging_name = staging.substr(staging.rfind('/') + 1);
        EXPECT_TRUE(is_staging_folder_name(staging_name)) << copy.source;
        EXPECT_TRUE(is_temporary_name(copy.source.substr(staging.size() + 1))) << copy.source;
        EXPECT_EQ(copy.target, path);
        EXPECT_EQ(copy.content, "user's settings");
        // Nothing was copied, so the target is still the file the save looked at. Its identity is
        // device and inode in decimal: device 5 and inode 77 give "5:77".
        struct stat const checked = stat_of(path);
        EXPECT_EQ(copy.identity, std::to_string(checked.st_dev) + ":" + std::to_string(checked.st_ino));
        // File and folder must be gone after a failed copy just as after one that succeeded.
        EXPECT_FALSE(exists(copy.source));
        EXPECT_FALSE(exists(staging));
        EXPECT_EQ(outcome.committed, c.copy_succeeds);
        if (c.copy_succeeds) {
            EXPECT_EQ(outcome.message, "");
            EXPECT_EQ(outcome.code, out_stream_ok);
        } else {
            EXPECT_EQ(outcome.message,
                      "administrator_copy_file(" + copy.source + ", " + path + ") failed: Authorization failed");
            EXPECT_EQ(outcome.code, out_stream_other_file_readonly);
        }
    }
}

TEST_F(FileOutStreamTest, can_write_tells_whose_file_it_cannot_write) {
    // Root may write anything, so the refusals need an ordinary user.
    REQUIRE_TEST_USER();
    std::string const folder = make_folder("own", 0755, user->uid, user->gid);
    std::string const path = folder + "/file.txt";
    write_whole(path, "text");
    ASSERT_EQ(chown(path.c_str(), user->uid, user->gid), 0);
    // One call of can_write: the file's mode, whether the stat names the user as owner, whether
    // write may be added, and what is expected. A code of -1 means the starting value is still
    // there, as no refusal set it.
    struct probe {
        mode_t mode;
        bool owned;
        bool may_add;
        bool writable;
        int code;          // after a refusal
        mode_t mode_after;
    };
    // In turn: a writable file; an own read-only file, refused with 1; another's read-only file,
    // refused with 2 although write may be added; and an own read-only file that gains the owner's
    // write bit.
    for (probe const p : {probe{0644, true, false, true, -1, 0644}, probe{0444, true, false, false, 1, 0444},
                          probe{0444, false, true, false, 2, 0444}, probe{0444, true, true, true, -1, 0644}}) {
        SCOPED_TRACE(std::to_string(p.mode) + (p.owned ? " own" : " another's") + (p.may_add ? " may add" : ""));
        ASSERT_EQ(chmod(path.c_str(), p.mode), 0);
        save_outcome const outcome = run_as(*user, [&] {
            struct stat st = stat_of(path);
            // Only the stat is changed; the file on disk still belongs to the user, who could
            // chmod it. That its mode stays 0444 shows that can_write goes by the owner in the
            // stat it is given.
            if (!p.owned) st.st_uid = user->uid + 1;
            save_outcome result;
            result.committed = can_write(path.c_str(), p.may_add, st, &result.code);
            // Sends the mode in the stat after the call back as decimal text in the message field,
            // for example "420" for 0644.
            result.message = std::to_string(st.st_mode & 07777);
            return result;
        });
        EXPECT_EQ(outcome.committed, p.writable);
        EXPECT_EQ(outcome.code, p.code);
        EXPECT_EQ(stat_of(path).st_mode & 07777, p.mode_after);
        EXPECT_EQ(outcome.message, std::to_string(p.mode_after)) << "the stat given should follow the file";
    }
}

TEST(make_temporary_file_test, makes_a_private_file_with_a_fresh_name) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    std::string first_name, second_name;
    FILE* first = make_temporary_file(dir->path(), "notes.txt", &first_name);
    FILE* second = make_temporary_file(dir->path(), "notes.txt", &second_name);
    ASSERT_TRUE(first && second);
    // Both files exist at the same time and were asked for under the same name, so they need names
    // of their own.
    EXPECT_NE(first_name, second_name);
    for (std::string const& name : {first_name, second_name}) {
        // The name returned is the whole path, folder included; is_temporary_of gets only the part
        // behind the last slash.
        EXPECT_EQ(name.compare(0, std::strlen(dir->path()) + 1, std::string(dir->path()) + "/"), 0);
        EXPECT_TRUE(is_temporary_of(name.substr(name.rfind('/') + 1), "notes.txt")) << name;
        EXPECT_EQ(stat_of(name).st_mode & 07777, 0600u);
    }
    // Both the open file and its name belong to the caller, who closes the one and unlinks the
    // other.
    std::fclose(first);
    std::fclose(second);
    unlink(first_name.c_str());
    unlink(second_name.c_str());

    std::string name = "unchanged";
    // On failure the result is null and the caller's string keeps its old value.
    EXPECT_EQ(make_temporary_file((std::string(dir->path()) + "/missing").c_str(), "notes.txt", &name), nullptr);
    EXPECT_EQ(name, "unchanged");
}

}  // namespace
