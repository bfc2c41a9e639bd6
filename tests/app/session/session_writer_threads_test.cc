// The session writer: a session is read back exactly as written, private
// to the user; a full disk or a folder in the way keeps the previous file
// whole and says which; writes started one after another land in order;
// and a kill at any moment of repeated writes leaves a whole session.

#include "app/session/session_writer.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/clock.h"
#include "core/read_file.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/temporary_folder.h"

namespace {

// A session whose every line says which write it came from.
value numbered_session(int number, size_t lines) {
    // Every line repeats the session's own number, so a file pieced together from two writes would
    // contradict itself, which is what whole_write looks for.
    value_array texts;
    for (size_t i = 0; i < lines; ++i) texts.push_back(value("write " + std::to_string(number)));
    value_map session;
    session["number"] = value::make_int(number);
    session["texts"] = value(std::move(texts));
    return value(std::move(session));
}

std::string text_of(std::string const& path) {
    std::string bytes;
    read_file(path.c_str(), &bytes, 1 << 26, nullptr);
    return bytes;
}

// Python's json: the write the file holds, when it is whole and consistent.
char const whole_write[] = R"(
import json, sys
s = json.load(open(sys.argv[1]))
assert all(t == "write %d" % s["number"] for t in s["texts"]), "a mixed file"
print(s["number"])
)";

class session_writer_threads : public testing::Test {
protected:
    test_support::temporary_folder folder;
};

TEST_F(session_writer_threads, a_session_is_written_privately_and_reads_back_as_written) {
    // The folder "Local" does not exist yet; the write has to make it.
    std::string const path = folder.path() + "/Local/Session.corvane_session";
    // The text holds an accented letter, a line break, a tab and quotes, all of which must survive
    // being escaped and read again.
    value const session = test_support::json(R"({"windows": [{"buffers": [{"contents": "caf\u00e9\n\t\"x\""}]}], "n": 3})");
    session_write_outcome const outcome = write_session_file(path, session, timestamp_now(), timestamp_now());
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(test_support::json(text_of(path).c_str()), session);
    // Python reads the same file, so a mistake shared by our own writer and reader would still
    // show.
    EXPECT_EQ(test_support::run_python("import json,sys; print(json.load(open(sys.argv[1]))['windows'][0]['buffers'][0]['contents'] == 'caf\\u00e9\\n\\t\"x\"')", "", {path}), "True\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((folder.path() + "/Local").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_NE(stat((path + ".tmp").c_str(), &info), 0) << "the temporary file was renamed";
}

TEST_F(session_writer_threads, a_failed_write_keeps_the_previous_session_and_names_the_file) {
    std::string const path = folder.path() + "/Session.corvane_session";
    ASSERT_TRUE(write_session_file(path, numbered_session(1, 3), 0, 0).ok);
    std::string const before = text_of(path);
    // A folder where the temporary file goes.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0700), 0);
    // The new session goes to the .tmp path first, and the folder standing there makes that fail
    // before the real file is touched.
    session_write_outcome const blocked = write_session_file(path, numbered_session(2, 3), 0, 0);
    EXPECT_FALSE(blocked.ok);
    // The message names the temporary file, the one that could not be written, and not the
    // session's own path.
    EXPECT_EQ(blocked.error, "Unable to write to session file: " + path + ".tmp");
    EXPECT_EQ(text_of(path), before);

    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    test_support::scoped_tmpfs small(folder.path() + "/small", "size=64k");
    if (!small.mounted) GTEST_SKIP() << "mounting a tmpfs was refused: " << small.failure;
    std::string const on_small = small.path + "/Session.corvane_session";
    ASSERT_TRUE(write_session_file(on_small, numbered_session(1, 3), 0, 0).ok);
    std::string const small_before = text_of(on_small);
    // Each line takes 10 bytes as JSON, the quoted "write 2" and a comma, so 20000 lines need
    // about 200000 bytes where the disk has 65536. The first session of 3 lines fits.
    session_write_outcome const full = write_session_file(on_small, numbered_session(2, 20000), 0, 0);
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.error, "Unable to write to session file: " + on_small + ".tmp");
    EXPECT_EQ(text_of(on_small), small_before);
}

TEST_F(session_writer_threads, writes_land_in_the_order_they_were_started) {
    std::string const path = folder.path() + "/Session.corvane_session";
    session_writer writer;
    std::vector<int> heard;
    // The sizes fall from 60000 lines to 12000, so if writes ran side by side the last would tend
    // to finish first and then be overwritten by an older one.
    for (int n = 1; n <= 5; ++n) {
        // Large first, small last: a later write never overtakes.
        writer.start(path, numbered_session(n, size_t(60000 / n)),
                     [&heard, n](session_write_outcome const& outcome) {
                         EXPECT_TRUE(outcome.ok) << outcome.error;
                         heard.push_back(n);
                     },
                     0, 0);
    }
    // The results are looked at only after this wait, when every callback has run.
    writer.join();
    EXPECT_FALSE(writer.busy());
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(test_support::run_python(whole_write, "", {path}), "5\n");
}

TEST_F(session_writer_threads, a_kill_at_any_moment_leaves_a_whole_session) {
    std::string const path = folder.path() + "/Session.corvane_session";
    // A whole file exists before the first kill, so even a child that dies before finishing any
    // write leaves something to read.
    ASSERT_TRUE(write_session_file(path, numbered_session(0, 10), 0, 0).ok);
    // The fixed seed gives the same delays on every run, though where in a write a kill lands
    // still depends on the machine.
    std::mt19937 random(110);
    int last = 0;
    for (int kill_number = 0; kill_number < 200; ++kill_number) {
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test;
            // only the signal ends it. The sizes vary from 2000 to 5000 lines, which spreads the
            // kills over different stages of a write.
            for (int n = last + 1;; ++n) write_session_file(path, numbered_session(n, 2000 + size_t(n % 7) * 500), 0, 0);
        }
        usleep(std::uniform_int_distribution<int>(0, 30000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that it is gone before the file is read and before the
        // next child writes to the same path.
        waitpid(child, &status, 0);
        // A broken or mixed file makes the script fail before it prints, so the output is empty.
        std::string const read = test_support::run_python(whole_write, "", {path});
        ASSERT_FALSE(read.empty()) << "after kill " << kill_number;
        int const number = std::stoi(read);
        // Equal is allowed: the child may be killed before its first write has replaced the file.
        EXPECT_GE(number, last) << "an older write came back";
        // The next child counts on from here, so numbers only grow and a smaller one would mean
        // that an old session came back.
        last = number;
    }
}

}  // namespace
