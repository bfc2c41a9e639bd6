/*
 * Calls write_file on a target in a fresh temporary folder and checks three things: the content,
 * the permission bits and the folder's listing, where a forgotten temporary file would show. The
 * early tests run in one process and cover flags, modes and refusals. The later ones fork: one
 * child writes under a file-size limit, and others are killed at random moments while the parent
 * checks what they left behind. Those last rounds rely on contents that describe themselves, built
 * by version_content and checked by whole_version.
 */
#include "core/write_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/file_operations.h"
#include "core/memory_arena.h"
#include "core/read_file.h"
#include "core/sanitizers.h"
#include "core/scan_dir.h"
#include "core/tempfile.h"

namespace {

class write_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use dir and
        // target without checking them again.
        ASSERT_NE(dir, nullptr);
        target = std::string(dir->path()) + "/target";
    }

    // EXPECT is used because ASSERT needs a function returning void; after a failed read the test
    // goes on with whatever content holds.
    std::string read(std::string const& path) {
        std::string content;
        EXPECT_TRUE(read_file(path.c_str(), &content, 0x40000000, nullptr)) << path;
        return content;
    }

    // The names in the folder, the target included.
    std::vector<std::string> names() {
        memory_arena arena;
        std::vector<file_info> entries;
        scan_single_dir(dir->path(), &entries, &arena);
        std::vector<std::string> result;
        for (file_info const& e : entries) result.push_back(e.path.str());
        // Sorted so that tests can compare whole lists whatever order the scan gives. The strings
        // are made while the arena passed to the scan is still alive.
        std::sort(result.begin(), result.end());
        return result;
    }

    // Must give the same names that write_file tries, or the test that occupies them all would
    // block nothing. The process id is in hex and the attempt in decimal: process 4660 and attempt
    // 3 give "/.12343.tmp". The leading slash joins the name to the folder.
    std::string temporary_name(int attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.%x%d.tmp", static_cast<unsigned>(getpid()), attempt);
        return dir->path() + std::string(name);
    }

    std::unique_ptr<tempfile> dir;
    std::string target;
};

unsigned int mode_of(std::string const& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type but keeps the set-id and sticky bits, so a set-id bit that
    // survived a write would show up in a comparison with 0755.
    return st.st_mode & 07777;
}

TEST_F(write_file_test, writes_the_whole_content_with_every_flag) {
    std::string const content(100000, 'q');
    for (unsigned int flags : {0u, write_file_fsync, write_file_atomic, write_file_atomic | write_file_fsync}) {
        // The flags end the text, so each pass expects something different from the last, and a
        // write that reported success but changed nothing would be noticed.
        std::string const text = content + std::to_string(flags);
        ASSERT_TRUE(write_file(target.c_str(), text.data(), text.size(), flags)) << flags;
        EXPECT_EQ(read(target), text) << flags;
        EXPECT_EQ(names(), std::vector<std::string>{"target"}) << flags;
    }
    // A shorter rewrite leaves nothing of the longer one.
    ASSERT_TRUE(write_file(target.c_str(), "ab", 2, 0));
    EXPECT_EQ(read(target), "ab");
    // Zero bytes are a valid content: the target must become an empty file, not keep "ab" or
    // disappear.
    ASSERT_TRUE(write_file(target.c_str(), "", 0, write_file_atomic));
    EXPECT_EQ(read(target), "");
}

TEST_F(write_file_test, atomic_write_keeps_the_target_permissions) {
    ASSERT_TRUE(write_file(target.c_str(), "one", 3, 0));
    // In the 0444 pass an ordinary user could not open the target for writing, so the new content
    // has to arrive through another file while the read-only mode is carried over.
    for (unsigned int mode : {0600u, 0640u, 0755u, 0444u}) {
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(write_file(target.c_str(), "two", 3, write_file_atomic | write_file_fsync));
        EXPECT_EQ(mode_of(target), mode);
        EXPECT_EQ(read(target), "two");
    }
    // Set-id bits are not handed to a file that someone else may now own.
    ASSERT_EQ(chmod(target.c_str(), 04755), 0);
    ASSERT_TRUE(write_file(target.c_str(), "three", 5, write_file_atomic));
    EXPECT_EQ(mode_of(target), 0755u);
}

TEST_F(write_file_test, atomic_write_gives_a_new_file_the_mode_of_new_files) {
    // umask can be read only by setting it, so a value is put in and the old one restored at once,
    // before any file is made.
    mode_t const mask = umask(022);
    umask(mask);
    std::string const plain = std::string(dir->path()) + "/plain";
    ASSERT_TRUE(write_file(plain.c_str(), "x", 1, 0));
    ASSERT_TRUE(write_file(target.c_str(), "x", 1, write_file_atomic));
    EXPECT_EQ(mode_of(target), mode_of(plain));
    // With a mask of 022 this is 0666 & ~022 = 0644. Comparing with the plain file alone would
    // miss a mistake common to both ways of writing.
    EXPECT_EQ(mode_of(target), 0666u & ~mask);
}

TEST_F(write_file_test, a_private_atomic_write_makes_a_new_file_for_the_owner_alone_and_keeps_an_old_mode) {
    unsigned int const flags = write_file_atomic | write_file_private;
    ASSERT_TRUE(write_file(target.c_str(), "new", 3, flags));
    EXPECT_EQ(mode_of(target), 0600u);
    // The target exists from here on, so the private flag no longer decides the mode: 0644 has to
    // survive, not go back to 0600.
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_TRUE(write_file(target.c_str(), "again", 5, flags));
    EXPECT_EQ(mode_of(target), 0644u);
    EXPECT_EQ(read(target), "again");
}

TEST_F(write_file_test, atomic_write_refuses_a_relative_target) {
    std::string const cwd = get_current_directory();
    // The folder becomes the current one so that a relative target, if it were accepted, would
    // land where names() sees it. The result is kept in a variable so that the old directory is
    // back before anything is checked.
    set_current_directory(dir->path());
    bool const written = write_file("target", "x", 1, write_file_atomic);
    set_current_directory(cwd.c_str());
    EXPECT_FALSE(written);
    EXPECT_TRUE(names().empty());
}

TEST_F(write_file_test, atomic_write_fails_untouched_when_every_temporary_name_is_taken) {
    ASSERT_TRUE(write_file(target.c_str(), "old", 3, 0));
    // Takes attempts 0 to 9. The write below runs in this same process, so the process id in the
    // names matches.
    for (int attempt = 0; attempt < 10; ++attempt) {
        ASSERT_TRUE(write_file(temporary_name(attempt).c_str(), "taken", 5, 0));
    }
    EXPECT_FALSE(write_file(target.c_str(), "new", 3, write_file_atomic));
    EXPECT_EQ(read(target), "old");
    for (int attempt = 0; attempt < 10; ++attempt) EXPECT_EQ(read(temporary_name(attempt)), "taken");

    // One free name is enough, and the others stay as they were.
    ASSERT_TRUE(delete_file(temporary_name(9).c_str()));
    EXPECT_TRUE(write_file(target.c_str(), "new", 3, write_file_atomic));
    EXPECT_EQ(read(target), "new");
    // Nine occupied names, 0 to 8, plus the target. An eleventh entry would be the temporary file
    // of the write that succeeded.
    EXPECT_EQ(names().size(), 10u);
}

TEST_F(write_file_test, atomic_write_into_a_missing_folder_fails) {
    std::string const path = std::string(dir->path()) + "/missing/target";
    EXPECT_FALSE(write_file(path.c_str(), "x", 1, write_file_atomic));
    EXPECT_TRUE(names().empty());
}

TEST_F(write_file_test, atomic_write_over_a_folder_fails_and_leaves_no_temporary) {
    // A file cannot replace a folder, so this failure can come after the temporary file has been
    // made, and the listing shows whether it was removed.
    ASSERT_TRUE(create_dir(target.c_str(), 0700));
    EXPECT_FALSE(write_file(target.c_str(), "x", 1, write_file_atomic));
    EXPECT_EQ(names(), std::vector<std::string>{"target"});
}

// The write is cut short by the file-size limit (in a child, so the limit
// stays there): the old target survives and the temporary file goes, while
// a plain write keeps what it managed to write.
TEST_F(write_file_test, a_write_that_fails_part_way) {
    std::string const old_content(10000, 'o');
    ASSERT_TRUE(write_file(target.c_str(), old_content.data(), old_content.size(), 0));
    std::string const plain = std::string(dir->path()) + "/plain";

    // The child reports through its exit status, because a failed expectation there would be
    // recorded only in its own copy of the test state. It leaves by _exit, which skips the exit
    // handlers and buffered output inherited from the parent.
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
        // Far below the 100000 bytes to be written, so both writes are stopped after 4096. The old
        // 10000-byte target is not affected, as the limit applies to writing and not to files that
        // exist.
        rlimit const limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        std::string const big(100000, 'n');
        if (write_file(target.c_str(), big.data(), big.size(), write_file_atomic | write_file_fsync)) _exit(11);
        if (write_file(plain.c_str(), big.data(), big.size(), 0)) _exit(12);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself, so this is asserted before
    // the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "10: no limit; 11: atomic write succeeded; 12: plain write succeeded";

    EXPECT_EQ(read(target), old_content);
    EXPECT_EQ(read(plain), std::string(4096, 'n'));
    EXPECT_EQ(names(), (std::vector<std::string>{"plain", "target"}));
}

// Version v's content: a length that depends on v, every 8-byte word v, and a
// last word that ties v to the length, so a mix of versions or a cut is seen.
constexpr unsigned long base_size = 3 << 20;

// Unsigned arithmetic wraps, so any version is allowed. For version 0 the product is zero and the
// seal is just the word count, 393216.
uint64_t seal(uint64_t version, uint64_t words) { return version * 0x9e3779b97f4a7c15u ^ words; }

std::vector<uint64_t> version_content(uint64_t version) {
    // Version 0 has 3145728 / 8 = 393216 words and version 1 has 512 more, which makes it 4096
    // bytes longer. Versions that differ by a multiple of 13 share a length and are told apart by
    // their words alone.
    std::vector<uint64_t> words(base_size / 8 + version % 13 * 512, version);
    words.back() = seal(version, words.size());
    return words;
}

// The version the content is, or -1 when it is not one whole version.
int64_t whole_version(std::string const& content) {
    // The least that can be checked is one version word and the seal. A whole number of words also
    // lets the copy below fill the vector exactly.
    if (content.size() < 16 || content.size() % 8 != 0) return -1;
    std::vector<uint64_t> words(content.size() / 8);
    std::memcpy(words.data(), content.data(), content.size());
    uint64_t const version = words[0];
    if (words.size() != base_size / 8 + version % 13 * 512) return -1;
    // Stops before the last word, which holds the seal and is compared separately.
    for (unsigned long i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != version) return -1;
    }
    return words.back() == seal(version, words.size()) ? int64_t(version) : -1;
}

TEST_F(write_file_test, the_target_is_always_one_whole_version_when_writers_are_killed) {
    // Two contents are made once and alternate, so a child only writes.
    std::vector<uint64_t> const first = version_content(0), second = version_content(1);
    // The target starts as version 0, which matches the initial last_version, so the first round
    // is not counted as a change unless a child really replaced it.
    ASSERT_TRUE(write_file(target.c_str(), first.data(), first.size() * 8, write_file_atomic));

    // Writers run several times slower under ThreadSanitizer, so they get
    // longer before the kill.
#if defined(CORVANE_THREAD_SANITIZER)
    int const rounds = 60, max_delay_us = 40000;
#else
    int const rounds = 300, max_delay_us = 4000;
#endif
    // The fixed seed repeats the same delays in each run, though the moment a kill lands still
    // depends on scheduling.
    std::mt19937 random(1234);
    int changes = 0, leftovers = 0;
    int64_t last_version = 0;
    for (int round = 0; round < rounds; ++round) {
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never ends by itself, so the child cannot fall through into the parent's checks; the
            // kill is its only way out.
            for (uint64_t n = 0;; ++n) {
                // Adding the round varies which content comes first: round 0 begins with second,
                // round 1 with first. The opening write of round 0 therefore already differs from
                // what is in place.
                std::vector<uint64_t> const& words = (n + round) % 2 ? first : second;
                write_file(target.c_str(), words.data(), words.size() * 8, write_file_atomic);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % max_delay_us));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting until the child is gone means that nothing writes while the target is read and
        // the folder cleared, and no zombies pile up over the rounds.
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::string content;
        ASSERT_TRUE(read_file(target.c_str(), &content, 0x40000000, nullptr));
        int64_t const version = whole_version(content);
        ASSERT_NE(version, -1) << "round " << round << ": " << content.size() << " bytes, not one whole version";
        // Adds one when this round ended on another version than the last. Several finished writes
        // may end on the same version, so this is a lower bound on activity, not a count of
        // writes.
        changes += version != last_version;
        last_version = version;

        // A killed writer leaves its temporary file; clear it for the next round.
        for (std::string const& name : names()) {
            if (name != "target") {
                ++leftovers;
                ASSERT_TRUE(delete_file((dir->path() + std::string("/") + name).c_str()));
            }
        }
    }
    // Otherwise the rounds did not test what they are meant to.
    EXPECT_GT(changes, 0) << "no writer ever finished a write";
    EXPECT_GT(leftovers, 0) << "no writer was ever killed in the middle of a write";

    // After all the kills an undisturbed write must still work. It stores second, hence version 1,
    // and leaves the target alone in the folder.
    ASSERT_TRUE(write_file(target.c_str(), second.data(), second.size() * 8, write_file_atomic | write_file_fsync));
    EXPECT_EQ(whole_version(read(target)), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"target"});
}

}  // namespace
