// Runs the built editor program as a child and checks what it prints.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/startup/python_instance.h"
#include "tests/core/python_peer.h"
#include "tests/support/child_process.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

// The cases cover the paths of the program that end without a window: help and version, the
// failure when no display can be had, and the hand-over to a running instance. The fixture
// supplies two temporary folders, one as home and one for the runtime socket, and most cases go
// through its helper, which sets the home. The last case builds its own environment and lets a
// Python peer stand in for the running editor, so both the program's exit status and what arrived
// over the socket can be compared with exact text.
std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";

std::string expected_usage(std::string const& name) {
    std::string text = R"(Corvane Text build 4215

Usage: NAME [arguments] [files]         Edit the given files
   or: NAME [arguments] [directories]   Open the given directories
   or: NAME [arguments] -- [files]      Edit files that may start with '-'
   or: NAME [arguments] -               Edit stdin
   or: NAME [arguments] - >out          Edit stdin and write the edit to stdout

Arguments:
  --project <project>:    Load the given project
  --command <command>:    Run the given command
  -n or --new-window:     Open a new window
  --launch-or-new-window: Only open a new window if the application is open
  -a or --add:            Add folders to the current window
  -w or --wait:           Wait for the files to be closed before returning
  -b or --background:     Don't activate the application
  --safe-mode:            Launch using a sandboxed (clean) environment
  -h or --help:           Show help (this message) and exit
  -v or --version:        Show version and exit

Filenames may be given a :line or :line:column suffix to open at a specific
location.

)";
    // The search resumes after the inserted name, not at its start: with "corvane_text" it goes on
    // 12 characters further. A name that itself contained NAME would otherwise be replaced again
    // and again without end.
    for (std::size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at + name.size())) {
        text.replace(at, 4, name);
    }
    return text;
}

// Each run gets a fresh, empty home folder, so anything the program creates
// there shows.
class corvane_text_program : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no case starts the program with an
    // empty HOME.
    void SetUp() override { ASSERT_FALSE(home.path().empty()); }

    // The program is started through env, which sets HOME and then becomes the program, so the
    // exit status is the program's own.
    test_support::command_output run(std::vector<std::string> const& arguments) {
        std::vector<std::string> argv = {"env", "HOME=" + home.path(), program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test_support::run_command(argv);
    }

    bool home_is_empty() const { return std::filesystem::is_empty(home.path()); }
    std::string const& home_path() const { return home.path(); }

    // Kept apart from home, so a socket made here can't upset the check that home stays empty.
    test_support::temporary_folder runtime;

private:
    test_support::temporary_folder home;
};

TEST_F(corvane_text_program, help_prints_the_usage_text) {
    test_support::command_output result = run({"--help"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, expected_usage("corvane_text"));
    EXPECT_TRUE(home_is_empty());
}

TEST_F(corvane_text_program, help_wins_over_version) {
    // Both orders are tried, and then the two short options joined in one argument, so the result
    // can't hang on which option comes first.
    std::vector<std::string> const spellings[] = {{"--help", "--version"}, {"--version", "--help"}, {"-vh"}};
    for (auto const& arguments : spellings) {
        test_support::command_output result = run(arguments);
        EXPECT_EQ(result.exit_status, 0) << arguments[0];
        EXPECT_EQ(result.out, expected_usage("corvane_text")) << arguments[0];
    }
    EXPECT_TRUE(home_is_empty());
}

TEST_F(corvane_text_program, version_prints_the_build_number) {
    for (char const* spelling : {"--version", "-v"}) {
        test_support::command_output result = run({spelling});
        EXPECT_EQ(result.exit_status, 0) << spelling;
        EXPECT_EQ(result.out, "Corvane Text Build 4215\n") << spelling;
    }
    EXPECT_TRUE(home_is_empty());
}

TEST_F(corvane_text_program, usage_names_the_forwarded_program) {
    test_support::command_output result = run({"--fwdargv0", "/opt/tools/my-editor", "--help"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, expected_usage("my-editor"));

    // Here the option follows --help, so the usage can't be printed before the remaining arguments
    // are read. The trailing slash is dropped before the last path component is taken:
    // "relative/other-name/" gives "other-name".
    result = run({"--help", "--fwdargv0", "relative/other-name/"});
    EXPECT_EQ(result.out, expected_usage("other-name"));
    EXPECT_TRUE(home_is_empty());
}

TEST_F(corvane_text_program, without_a_display_it_says_so_and_fails) {
    for (char const* argument : {"f.txt", "--multiinstance", "--detached"}) {
        test_support::child_result result =
            test_support::run_child({program, argument}, {"HOME=" + home_path(), "XDG_RUNTIME_DIR=" + runtime.path(),
                                                          "DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(result.status, 1) << argument;
        EXPECT_EQ(result.err, "Unable to init px\n") << argument;
        // The three runs share this folder, so something left by one would also fail the runs
        // after it.
        EXPECT_TRUE(std::filesystem::is_empty(runtime.path())) << argument << ": no socket is left behind";
    }
}

TEST_F(corvane_text_program, a_second_start_hands_over_to_the_running_instance) {
    // The instance of this home's data folder, without a display: a hand-over needs none.
    std::string const data = home_path() + "/.config/corvane-text";
    // The socket's name holds the MD5 of the data folder's path, so the string must match byte for
    // byte, without a trailing slash. The empty end keeps print's newline out of the socket path.
    std::string const digest = test_support::run_python(
        "import hashlib, sys; print(hashlib.md5(sys.argv[1].encode()).hexdigest(), end='')", {}, {data});
    std::string const socket = runtime.path() + "/Corvane Text." + digest + ".socket";
    // XDG_CONFIG_HOME is removed because the digest assumes the data folder lies under
    // HOME/.config, and the activation token because the peer is expected to report an empty one.
    std::vector<std::string> const environment = {"env",
                                                  "-u",
                                                  "XDG_CONFIG_HOME",
                                                  "-u",
                                                  "DISPLAY",
                                                  "-u",
                                                  "XDG_ACTIVATION_TOKEN",
                                                  "HOME=" + home_path(),
                                                  "XDG_RUNTIME_DIR=" + runtime.path(),
                                                  program};
    {
        python_peer instance(instance_script, {socket, "5", "-"});
        // The peer must be ready before the program starts, or there might be no instance to find.
        // The enclosing block ends this peer before the next one takes the same socket path.
        ASSERT_EQ(instance.read_line(), "ready");
        std::vector<std::string> argv = environment;
        argv.insert(argv.end(), {"g.txt:4", "--launch-or-new-window"});
        EXPECT_EQ(test_support::run_command(argv).exit_status, 5) << "the instance's answer";
        // The relative name arrives joined to the current folder with its :4 suffix intact.
        EXPECT_EQ(instance.read_line(), "files ['" + std::filesystem::current_path().string() + "/g.txt:4']");
        EXPECT_EQ(instance.read_line(), "new_window 1 read_stdin 0 write_stdout 0 token ''");
    }
    {
        python_peer instance(instance_script, {socket, "0", "-"});
        ASSERT_EQ(instance.read_line(), "ready");
        std::vector<std::string> argv = environment;
        argv.push_back("-");
        test_support::command_output result = test_support::run_command(argv, "xx edited end");
        EXPECT_EQ(result.exit_status, 0);
        // The input was lower case, so upper case shows that the text came from the peer and isn't
        // the input echoed back.
        EXPECT_EQ(result.out, "XX EDITED END") << "the output is a pipe: the edit comes back";
        EXPECT_EQ(instance.read_line(), "files []");
        EXPECT_EQ(instance.read_line(), "new_window 0 read_stdin 1 write_stdout 1 token ''");
        // The 13 is the length of "xx edited end" in bytes, and b'end' its last three.
        EXPECT_EQ(instance.read_line(), "stdin 13 2 b'end'");
    }
}

}  // namespace
