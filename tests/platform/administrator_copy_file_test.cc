#include "platform/administrator_copy_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/tempfile.h"
#include "core/thread.h"
#include "tests/support/child_process.h"

namespace {

std::string read_whole(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(std::string const& path) { return access(path.c_str(), F_OK) == 0; }

file_identity identity_of(std::string const& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return {};
    return {true, uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// The arguments a fake program recorded, one per NUL-terminated entry.
std::vector<std::string> recorded_arguments(std::string const& record) {
    std::vector<std::string> arguments;
    std::string const text = read_whole(record);
    for (size_t start = 0; start < text.size();) {
        size_t const end = text.find('\0', start);
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// A program on the fake PATH that records its arguments and exits with
// `status`. With status 0 it runs the command it was given (after `skip`
// options of its own), as the real one would after authorising; `meanwhile`
// is shell run first, as someone else might while the password is asked for.
void write_fake_program(std::string const& folder, std::string const& name, int status, int skip,
                        std::string const& meanwhile = "") {
    std::string const path = folder + "/" + name;
    std::ofstream script(path);
    script << "#!/bin/sh\n"
           << "printf '%s\\0' \"$@\" > '" << folder << "/" << name << ".args'\n"
           << (meanwhile.empty() ? "" : "(PATH=/usr/bin:/bin; " + meanwhile + ")\n");
    if (status == 0) script << "shift " << skip << "\nPATH=/usr/bin:/bin \"$@\" || exit 99\n";
    script << "exit " << status << "\n";
    script.close();
    chmod(path.c_str(), 0755);
}

struct copy_outcome {
    bool copied = false;
    std::string message;
};

struct copy_request {
    char const* source;
    char const* target;
    file_identity expected;
    bool copied = false;
    std::string message = "untouched";
};

// The copy blocks while the password is asked for, so it runs off the main
// thread, as the save path's writer thread does.
void* copy_off_main_thread(void* argument) {
    auto* request = static_cast<copy_request*>(argument);
    request->copied =
        administrator_copy_file(request->source, request->target, request->expected, &request->message, ELEVATED_COPY);
    return nullptr;
}

// Runs administrator_copy_file in a child whose PATH holds only `fake_bin`
// and whose working folder is `work`, so nothing real is started and this
// process's environment stays as it was.
copy_outcome copy_in_child(std::string const& fake_bin, std::string const& work, char const* source,
                           char const* target, file_identity const& expected) {
    int report[2];
    if (pipe(report) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    pid_t const pid = fork();
    if (pid == 0) {
        close(report[0]);
        setenv("PATH", fake_bin.c_str(), 1);
        if (chdir(work.c_str()) != 0) _exit(2);
        copy_request request{source, target, expected};
        thread_handle const worker = create_thread(copy_off_main_thread, &request);
        if (worker == 0 || !join_thread(worker)) _exit(4);
        std::string const text = std::string(request.copied ? "1" : "0") + request.message;
        ssize_t const written = write(report[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 3);
    }
    close(report[1]);
    std::string const text = test_support::read_until_closed(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed to report";
    if (text.empty()) return {};
    return {text[0] == '1', text.substr(1)};
}

struct program_case {
    int gksudo_status;  // -1: not installed
    int pkexec_status;  // -1: not installed
    bool copied;
    char const* message;  // expected after a failure
};

class administrator_copy_file_threads : public ::testing::TestWithParam<program_case> {};

TEST_P(administrator_copy_file_threads, runs_the_first_program_that_starts_with_separate_arguments) {
    program_case const& c = GetParam();
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    std::string const root = dir->path();
    std::string const fake_bin = root + "/bin";
    ASSERT_EQ(mkdir(fake_bin.c_str(), 0755), 0);
    if (c.gksudo_status >= 0) write_fake_program(fake_bin, "gksudo", c.gksudo_status, 3);
    if (c.pkexec_status >= 0) write_fake_program(fake_bin, "pkexec", c.pkexec_status, 0);

    // Relative names that look like options and hold spaces and quotes: they
    // must reach cp as paths.
    char const* source = "-source file";
    char const* target = "-n \"quoted\" it's target";
    std::ofstream(root + "/" + source) << "new text";
    std::ofstream(root + "/" + target) << "old text";

    file_identity const checked = identity_of(root + "/" + target);
    copy_outcome const outcome = copy_in_child(fake_bin, root, source, target, checked);
    EXPECT_EQ(outcome.copied, c.copied);
    EXPECT_EQ(outcome.message, c.copied ? "untouched" : c.message);
    EXPECT_EQ(read_whole(root + "/" + target), c.copied ? "new text" : "old text");

    std::vector<std::string> const copy_arguments = {ELEVATED_COPY, source, target, file_identity_text(checked)};
    std::vector<std::string> gksudo_arguments = {"-m", std::string("Enter your password to save ") + target, "--"};
    gksudo_arguments.insert(gksudo_arguments.end(), copy_arguments.begin(), copy_arguments.end());
    std::vector<std::string> const pkexec_arguments = copy_arguments;
    if (c.gksudo_status >= 0) {
        EXPECT_EQ(recorded_arguments(fake_bin + "/gksudo.args"), gksudo_arguments);
    }
    bool const pkexec_runs = c.gksudo_status < 0 && c.pkexec_status >= 0;
    EXPECT_EQ(exists(fake_bin + "/pkexec.args"), pkexec_runs);
    if (pkexec_runs) {
        EXPECT_EQ(recorded_arguments(fake_bin + "/pkexec.args"), pkexec_arguments);
    }
}

std::string const no_program = std::string("Unable to run gksudo or pkexec: ") + std::strerror(ENOENT);

INSTANTIATE_TEST_SUITE_P(statuses, administrator_copy_file_threads,
                         ::testing::Values(program_case{0, 0, true, ""},
                                           program_case{1, 0, false, "Authorization failed"},
                                           program_case{126, -1, false, "Authorization failed"},
                                           program_case{-1, 0, true, ""},
                                           program_case{-1, 126, false, "Authorization failed"},
                                           program_case{-1, 127, false, "pkexec failed"},
                                           program_case{-1, 1, false, "pkexec cp failed"},
                                           program_case{-1, 5, false, "pkexec cp failed"},
                                           program_case{-1, -1, false, no_program.c_str()}));

// While the password is asked for, the owner of the target's folder swaps
// the target: the copy must not go where the swap points.
TEST(administrator_copy_file_threads, a_target_swapped_during_the_prompt_is_refused) {
    struct swap_case {
        char const* name;
        char const* meanwhile;  // shell, in the work folder
        bool expected_exists;
        char const* target_after;  // what the target path then reads; empty: not read
    };
    swap_case const cases[] = {
        {"a link to another file", "rm -f target && ln -s victim target", true, "victim's text"},
        {"another file moved over it", "cp victim other && mv -f other target", true, "victim's text"},
        {"a link where a new file was to be", "ln -s victim target", false, "victim's text"},
        {"a link to a pipe", "rm -f target && mkfifo pipe && ln -s pipe target", true, ""},
        {"nothing", "", true, "new text"},
    };
    for (swap_case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<tempfile> dir(create_tempdir());
        ASSERT_TRUE(dir);
        std::string const root = dir->path();
        std::string const fake_bin = root + "/bin";
        ASSERT_EQ(mkdir(fake_bin.c_str(), 0755), 0);
        write_fake_program(fake_bin, "gksudo", 0, 3, c.meanwhile);
        std::ofstream(root + "/source") << "new text";
        std::ofstream(root + "/victim") << "victim's text";
        if (c.expected_exists) std::ofstream(root + "/target") << "old text";
        file_identity const checked = identity_of(root + "/target");
        ASSERT_EQ(checked.exists, c.expected_exists);

        bool const swapped = *c.meanwhile != 0;
        copy_outcome const outcome = copy_in_child(fake_bin, root, "source", "target", checked);
        EXPECT_EQ(outcome.copied, !swapped);
        EXPECT_EQ(read_whole(root + "/victim"), "victim's text");
        // A pipe would hold the read.
        if (*c.target_after) {
            EXPECT_EQ(read_whole(root + "/target"), c.target_after);
        }
    }
}

}  // namespace
