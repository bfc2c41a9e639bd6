// The watch-limit offer with its files in a temporary folder, a recorded
// question and a runner that runs the command without elevation.

#include "platform/file_watch/watch_limit.h"

#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/tempfile.h"
#include "tests/platform/headless_platform.h"

namespace {

// Runs the offer to raise the inotify limit against files in a temporary folder. The fixture
// writes a limit and a fake sysctl, and install() hands over services that record each question
// and run in `world` and take their answers from it. A test sets up the files and the answers,
// calls offer(), then turns the main loop, since the outcome arrives there; `retries` reaching the
// expected count marks success. This helper yields an empty string for a file that does not exist.
std::string read_whole(std::string const& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The expected wording in full, so that a changed text or number fails the comparison. The limits
// in these tests grow eightfold: 8192 to 65536, then to 524288.
std::string offer_text(unsigned long from, unsigned long to) {
    return "Your system is not configured with enough inotify watches, this means we will be unable to track file "
           "system changes and some features may not work. We can attempt to increase the limit from " +
           std::to_string(from) + " to " + std::to_string(to) + " for you. This requires root permissions.";
}

// What the question and the runner saw; the answers are given in order.
struct limit_world {
    std::vector<std::string> questions;
    // Once these run out, a question is answered with no.
    std::deque<bool> answers;
    std::vector<std::string> failures;  // the runner fails while this is not empty, with its front
    // Counts calls of the runner, those that are made to fail included.
    int runs = 0;
    int retries = 0;
};

class watch_limit_threads : public testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        root = dir->path();
        // Only the paths are set here: neither the settings file nor the folder exists until a
        // test creates it.
        files.sysctl_conf = root + "/sysctl.conf";
        files.sysctl_folder = root + "/sysctl.d";
        files.sysctl = root + "/sysctl";
        files.max_user_watches = root + "/max_user_watches";
        // The fake sysctl records its arguments.
        std::ofstream(files.sysctl) << "#!/bin/sh\necho \"$@\" >> '" << root << "/sysctl.args'\n";
        // A stream creates the file without execute permission, and the runner could not start it.
        // The stream was a temporary, so it is already closed here.
        chmod(files.sysctl.c_str(), 0755);
        set_limit("8192");
    }
    // The installed services point to this fixture, so they have to be replaced before it is
    // destroyed.
    void TearDown() override { set_watch_limit_services({}); }

    // The temporary stream empties the file and closes it at the end of the statement, so the new
    // limit can be read at once.
    void set_limit(std::string const& text) { std::ofstream(files.max_user_watches) << text << "\n"; }

    void install() {
        watch_limit_services services;
        services.files = files;
        services.ask = [this](std::string const& message, char const* title, char const* ok_label,
                              function<void(bool) &&>&& answer) {
            EXPECT_STREQ(title, "inotify limit reached");
            EXPECT_STREQ(ok_label, "Change Limit");
            world.questions.push_back(message);
            // With no answer left this is a cancel, so an unexpected question ends the offer
            // instead of repeating it without end.
            bool const ok = !world.answers.empty() && world.answers.front();
            // Removed before the answer is passed on, as that may lead straight to the next
            // question.
            if (!world.answers.empty()) world.answers.pop_front();
            // The callback can only be called as an rvalue, hence the move.
            std::move(answer)(ok);
        };
        services.run_elevated = [this](char const* const* arguments, size_t count, char const*, std::string* error) {
            ++world.runs;
            // Each failure is used up by one run, and the command is not started for it.
            if (!world.failures.empty()) {
                *error = world.failures.front();
                world.failures.erase(world.failures.begin());
                return false;
            }
            // The arguments come with a count, while execv needs a null pointer at the end, so
            // they are copied and one is added.
            std::vector<char const*> argv(arguments, arguments + count);
            argv.push_back(nullptr);
            pid_t const pid = fork();
            if (pid == 0) {
                execv(argv[0], const_cast<char**>(argv.data()));
                // Reached only when execv fails. _exit keeps the child from running the test
                // program's own exit handlers.
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            // Death by a signal counts as failure, just like a non-zero exit status.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        set_watch_limit_services(std::move(services));
    }

    // Offers the raise; the retry succeeds when `retry_works`.
    void offer(bool retry_works) {
        offer_watch_limit_raise([this, retry_works]() {
            ++world.retries;
            return retry_works;
        });
    }

    std::unique_ptr<tempfile> dir;
    std::string root;
    watch_limit_files files;
    limit_world world;
};

TEST_F(watch_limit_threads, a_raise_writes_one_drop_in_and_a_second_replaces_it) {
    // This folder's existence is what selects the drop-in instead of the settings file.
    ASSERT_EQ(mkdir(files.sysctl_folder.c_str(), 0755), 0);
    install();
    world.answers = {true, true};
    offer(true);
    ASSERT_TRUE(run_loop_until([&] { return world.retries == 1; }));
    EXPECT_EQ(world.questions, std::vector<std::string>{offer_text(8192, 65536)});
    std::string const drop_in = files.sysctl_folder + "/40-inotify-max-user-watches.conf";
    EXPECT_EQ(read_whole(drop_in), "fs.inotify.max_user_watches=65536\n");

    // The retry worked, so a later exhaustion asks again.
    set_limit("65536");
    offer(true);
    ASSERT_TRUE(run_loop_until([&] { return world.retries == 2; }));
    EXPECT_EQ(world.questions.back(), offer_text(65536, 524288));
    // Comparing the whole file shows that the old value was replaced and not followed by the new
    // one.
    EXPECT_EQ(read_whole(drop_in), "fs.inotify.max_user_watches=524288\n");
    EXPECT_EQ(read_whole(root + "/sysctl.args"),
              "-w fs.inotify.max_user_watches=65536\n-w fs.inotify.max_user_watches=524288\n");
    EXPECT_EQ(read_whole(files.sysctl_conf), "") << "the folder's drop-in is used, not the file";
}

TEST_F(watch_limit_threads, without_a_folder_the_setting_is_appended_to_the_file) {
    std::ofstream(files.sysctl_conf) << "kernel.x=1\n";
    install();
    world.answers = {true};
    offer(true);
    ASSERT_TRUE(run_loop_until([&] { return world.retries == 1; }));
    // The line that was there before must survive.
    EXPECT_EQ(read_whole(files.sysctl_conf), "kernel.x=1\nfs.inotify.max_user_watches=65536\n");
}

TEST_F(watch_limit_threads, cancel_runs_nothing_and_asks_no_more) {
    ASSERT_EQ(mkdir(files.sysctl_folder.c_str(), 0755), 0);
    install();
    world.answers = {false};
    offer(true);
    offer(true);
    // Something that must not happen cannot be awaited, so the loop gets a fixed number of turns,
    // none of which blocks.
    for (int i = 0; i < 100; ++i) g_main_context_iteration(nullptr, FALSE);
    // Two offers were made, yet the one cancelled question has to settle both.
    EXPECT_EQ(world.questions.size(), 1u);
    EXPECT_EQ(world.runs, 0);
    EXPECT_EQ(world.retries, 0);
}

TEST_F(watch_limit_threads, a_failed_raise_asks_again_with_its_error) {
    ASSERT_EQ(mkdir(files.sysctl_folder.c_str(), 0755), 0);
    install();
    world.failures = {"Authorization failed"};
    world.answers = {true, true};
    offer(true);
    ASSERT_TRUE(run_loop_until([&] { return world.retries == 1; }));
    // The limits are the same in both questions, because the first run changed nothing; only the
    // error line is new.
    EXPECT_EQ(world.questions,
              (std::vector<std::string>{offer_text(8192, 65536), offer_text(8192, 65536) + "\nError: Authorization failed"}));
    EXPECT_EQ(world.runs, 2);
}

// Each row lacks something the raise needs: nothing is asked, then or later.
struct missing_case {
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores.
    char const* name;
    std::function<void(watch_limit_files const&)> break_it;
};

class watch_limit_missing_threads : public watch_limit_threads, public testing::WithParamInterface<missing_case> {};

TEST_P(watch_limit_missing_threads, nothing_is_offered) {
    // Creates the settings file first, so that the row's own change is the only thing missing.
    std::ofstream(files.sysctl_conf) << "";
    GetParam().break_it(files);
    install();
    world.answers = {true, true};
    offer(true);
    offer(true);
    for (int i = 0; i < 100; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_TRUE(world.questions.empty());
    EXPECT_EQ(world.runs, 0);
}

// The last row's limit is 2 to the 62nd power; eight times that is 2 to the 65th, more than 64
// bits can hold. A limit of 0 would stay 0 however often it was multiplied.
INSTANTIATE_TEST_SUITE_P(
    rows, watch_limit_missing_threads,
    testing::Values(missing_case{"no_sysctl_settings", [](watch_limit_files const& f) { unlink(f.sysctl_conf.c_str()); }},
                    missing_case{"no_sysctl_program", [](watch_limit_files const& f) { unlink(f.sysctl.c_str()); }},
                    missing_case{"no_limit_file", [](watch_limit_files const& f) { unlink(f.max_user_watches.c_str()); }},
                    missing_case{"a_zero_limit", [](watch_limit_files const& f) { std::ofstream(f.max_user_watches) << "0"; }},
                    missing_case{"an_overflowing_limit",
                                 [](watch_limit_files const& f) { std::ofstream(f.max_user_watches) << "4611686018427387904"; }}),
    [](testing::TestParamInfo<missing_case> const& info) { return std::string(info.param.name); });

}  // namespace
