// A file of root's saved by a sheet of another user: this program runs
// itself through `runuser -u nobody`, with a pkexec on its path that
// refuses, and the child's sheet reports the refusal once, leaving the
// file as it was.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "core/path_functions.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"

namespace {

constexpr char target_variable[] = "CORVANE_TEST_SAVE_AS_NOBODY";

// Runs only inside the child that the test below starts.
class text_sheet_saving_as_nobody_child_threads : public text_sheet_test::text_sheet_fixture {};

TEST_F(text_sheet_saving_as_nobody_child_threads, saves_the_named_file) {
    char const* path = std::getenv(target_variable);
    if (!path) GTEST_SKIP() << "run by the nobody test only";
    test_support::log_lines log;
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"edit ", true, true);
    std::optional<bool> result;
    s->save(nullptr, 0, 0, [&result](bool saved) { result = saved; });
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&result] { return result.has_value(); }));
    std::cout << "saved: " << *result << "\n";
    for (std::string const& line : log.containing("Unable to save ")) std::cout << "shown: " << line << "\n";
}

void write_program(std::string const& path, int status) {
    std::ofstream(path) << "#!/bin/sh\nexit " << status << "\n";
    chmod(path.c_str(), 0755);
}

TEST(text_sheet_saving_as_nobody_threads, a_root_owned_file_fails_with_the_refused_authorisation) {
    if (geteuid() != 0 || !getpwnam("nobody")) GTEST_SKIP() << "needs root and the nobody account";
    if (!test_support::have_program("runuser")) GTEST_SKIP() << "runuser is missing";
    char folder_name[] = "/tmp/corvane-nobody-XXXXXX";
    ASSERT_NE(mkdtemp(folder_name), nullptr);
    std::string const folder = folder_name;
    chmod(folder.c_str(), 0755);
    std::string const path = folder + "/root's file.txt";
    std::ofstream(path) << "one\n";
    chmod(path.c_str(), 0644);
    std::string const bin = folder + "/bin";
    mkdir(bin.c_str(), 0755);
    // Authorisation refused by both elevation programs.
    write_program(bin + "/pkexec", 126);
    write_program(bin + "/gksudo", 126);

    test_support::command_output const child = test_support::run_command(
        {"runuser", "-u", "nobody", "--", "env", "PATH=" + bin + ":/usr/bin:/bin", std::string(target_variable) + "=" + path,
         this_executable_path(), "--gtest_filter=text_sheet_saving_as_nobody_child_threads.*"});
    std::ifstream in(path);
    std::string const after((std::istreambuf_iterator<char>(in)), {});
    test_support::run_command({"rm", "-rf", folder});
    if (child.out.find("saved: ") == std::string::npos) GTEST_SKIP() << "the child did not run:\n" << child.out;
    EXPECT_EQ(child.exit_status, 0) << child.out;
    EXPECT_NE(child.out.find("saved: 0\n"), std::string::npos) << child.out;
    // The writer's text names the copy it asked for and the refusal.
    std::string const shown = "shown: error: Unable to save " + path + "\nError: ";
    size_t const at = child.out.find(shown);
    ASSERT_NE(at, std::string::npos) << child.out;
    std::string const text = child.out.substr(at + shown.size(), child.out.find('\n', at + shown.size()) - at - shown.size());
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("failed: Authorization failed")) << text;
    EXPECT_EQ(child.out.find("shown: ", child.out.find("shown: ") + 1), std::string::npos) << "one error only";
    EXPECT_EQ(after, "one\n");
}

}  // namespace
