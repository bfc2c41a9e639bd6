// Terminals, desktop settings, the activation token and the C library
// version, with fake desktop programs first on PATH.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/tempfile.h"
#include "platform/desktop_integration/activation_token.h"
#include "platform/desktop_integration/desktop_setting.h"
#include "platform/desktop_integration/libc_version.h"
#include "platform/desktop_integration/terminal.h"

namespace {

// A file that does not exist reads as empty text. open_terminal relies on this, as the log appears
// only when a fake program first runs.
std::string read_whole(std::string const& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Readers run in our own folder, terminals in the one asked for.
std::string here() {
    char path[4096];
    return getcwd(path, sizeof path) ? path : "";
}

// An empty `value` means that the reader gave no usable setting.
struct setting_case {
    char const* command;
    char const* value;
};

class desktop_setting_rows : public testing::TestWithParam<setting_case> {};

TEST_P(desktop_setting_rows, gives_the_trimmed_output_of_a_successful_reader) {
    EXPECT_EQ(read_desktop_setting(GetParam().command), GetParam().value);
}

// The commands are shell text. Blanks and line ends are trimmed and an enclosing pair of quotes is
// dropped, while quotes inside the text stay. Output counts only after a successful exit:
// "konsole" is refused because of `exit 1`, and "early" because the reader is still running at the
// time limit.
INSTANTIATE_TEST_SUITE_P(
    rows, desktop_setting_rows,
    testing::Values(setting_case{"printf \"'tilix'\\n\"", "tilix"},
                    setting_case{"printf ' \\t\"my term\" \\r\\n'", "my term"},
                    setting_case{"printf 'inner \"quote\" kept'", "inner \"quote\" kept"},
                    setting_case{"printf konsole; exit 1", ""},
                    setting_case{"printf ''", ""},
                    setting_case{"/nonexistent/reader", ""},
                    // Given up at the limit: the value it prints later never counts.
                    setting_case{"/bin/sleep 10; echo late", ""},
                    setting_case{"echo early; exec /bin/sleep 10", ""}));

// Fake programs that append their name, arguments and working folder to a
// log, in a folder that is the whole PATH of a child process.
class terminal_choice : public testing::Test {
protected:
    // The ASSERTs leave SetUp early, and GoogleTest then skips the test body. The space in "work
    // folder" would expose a path that was split on its way to the terminal.
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        root = dir->path();
        bin = root + "/bin";
        work = root + "/work folder";
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
        log = root + "/log";
    }

    // `output` is what a settings reader prints.
    void fake(std::string const& name, std::string const& output = "") {
        std::string const path = bin + "/" + name;
        std::ofstream script(path);
        // The name and the log path are fixed when the script is written; `$*` and `$PWD` are
        // expanded when it runs. Without arguments two blanks remain before the @, hence "konsole
        // @" in the expectations.
        script << "#!/bin/sh\necho \"" << name << " $* @$PWD\" >> '" << log << "'\n";
        // `output` lands inside single quotes in the script, so a single quote in it has to be
        // passed as '\'' by the caller.
        if (!output.empty()) script << "printf '%s' '" << output << "'\n";
        // Closing writes out the buffered text and gives up the write handle before a child tries
        // to run the script.
        script.close();
        chmod(path.c_str(), 0755);
    }

    // px_open_terminal in a child with only the fake folder on PATH and the
    // given desktop variables; the lines logged, once `last` is among them.
    std::vector<std::string> open_terminal(char const* session_desktop, char const* current_desktop, bool expect_success,
                                           std::string const& last) {
        // The child has its own copy of the environment, so the changes to PATH and the desktop
        // variables never reach the test process.
        pid_t const pid = fork();
        if (pid == 0) {
            setenv("PATH", bin.c_str(), 1);
            // Removed first, so that the desktop on which the tests run does not choose the
            // terminal.
            unsetenv("XDG_SESSION_DESKTOP");
            unsetenv("XDG_CURRENT_DESKTOP");
            if (session_desktop) setenv("XDG_SESSION_DESKTOP", session_desktop, 1);
            if (current_desktop) setenv("XDG_CURRENT_DESKTOP", current_desktop, 1);
            // _exit ends the child without running exit handlers or flushing buffers it inherited
            // from the test process. The exit status carries the answer back.
            _exit(px_open_terminal(work.c_str()) ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) == 0, expect_success);
        // The terminal is detached: wait for its line.
        auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // An empty `last` skips the wait, for cases where nothing is to be launched. Otherwise the
        // log is polled until it contains `last` as a substring; when the time is up, the lines so
        // far are returned and left to the caller's comparison.
        while (!last.empty() && read_whole(log).find(last) == std::string::npos &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<std::string> lines;
        std::istringstream in(read_whole(log));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::unique_ptr<tempfile> dir;
    std::string root, bin, work, log;
};

// The single expected line also shows that the settings reader was not asked: the fake
// kreadconfig6 would have logged a line of its own.
TEST_F(terminal_choice, the_desktop_launcher_comes_first) {
    fake("xdg-terminal-exec");
    fake("kreadconfig6", "kitty");
    fake("kitty");
    EXPECT_EQ(open_terminal(nullptr, nullptr, true, "xdg-terminal-exec"),
              std::vector<std::string>{"xdg-terminal-exec  @" + work});
}

// gnome-terminal is installed as a rival and must not appear in the log. The reader is expected to
// run in the test's own folder and konsole in the work folder.
TEST_F(terminal_choice, kde_default_konsole_is_skipped_first_and_launched_after_the_others) {
    fake("kreadconfig6", "konsole");
    fake("konsole");
    fake("gnome-terminal");
    EXPECT_EQ(open_terminal("KDE", nullptr, true, "konsole  @"),
              (std::vector<std::string>{"kreadconfig6 --group General --key TerminalApplication @" + here(),
                                        "konsole  @" + work}));
}

// Neither desktop variable is set, so the KDE readers are asked outside a KDE session too.
TEST_F(terminal_choice, kreadconfig5_answers_when_kreadconfig6_is_missing) {
    fake("kreadconfig5", "alacritty");
    fake("alacritty");
    EXPECT_EQ(open_terminal(nullptr, nullptr, true, "alacritty"),
              (std::vector<std::string>{"kreadconfig5 --group General --key TerminalApplication @" + here(),
                                        "alacritty  @" + work}));
}

TEST_F(terminal_choice, a_quoted_gsettings_value_is_the_bare_program_name) {
    // Once the shell has undone the escaping, the fake prints 'tilix' with its single quotes and a
    // line end, in the way gsettings prints a string.
    fake("gsettings", "'\\''tilix'\\''\n");
    fake("tilix");
    std::vector<std::string> const lines = open_terminal(nullptr, nullptr, true, "tilix");
    // front() and back() need at least one line. Only those two are compared, so further settings
    // queries between them are allowed.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "gsettings get org.mate.applications-terminal exec @" + here());
    EXPECT_EQ(lines.back(), "tilix  @" + work);
}

// "my" is a decoy. Splitting the value would run it with two arguments and log "my term --flag @"
// with one blank before the @; the unsplit program logs two. Both lines contain "my term", so it
// is the final comparison that tells them apart.
TEST_F(terminal_choice, a_configured_terminal_is_one_program_name_never_split) {
    fake("kreadconfig6", "my term --flag");
    fake("my term --flag");
    fake("my");
    EXPECT_EQ(open_terminal(nullptr, nullptr, true, "my term").back(), "my term --flag  @" + work);
}

// The desktop is given through XDG_CURRENT_DESKTOP here, with the session variable unset. exo-open
// has to win although xfce4-terminal is installed.
TEST_F(terminal_choice, xfce_uses_its_launcher) {
    fake("exo-open");
    fake("xfce4-terminal");
    EXPECT_EQ(open_terminal(nullptr, "XFCE", true, "exo-open"),
              std::vector<std::string>{"exo-open --launch TerminalEmulator @" + work});
}

TEST_F(terminal_choice, the_fixed_list_puts_the_desktops_terminal_first) {
    fake("alacritty");
    fake("mate-terminal");
    EXPECT_EQ(open_terminal("mate", nullptr, true, "terminal"), std::vector<std::string>{"mate-terminal  @" + work});
}

// No fake is written, so PATH is an empty folder and the log never comes into being; the empty
// `last` avoids waiting ten seconds for it.
TEST_F(terminal_choice, without_any_terminal_it_fails) {
    EXPECT_TRUE(open_terminal(nullptr, nullptr, false, "").empty());
}

// An empty `first` means that the desktop has no usual terminal and the fixed order stands.
struct candidates_case {
    char const* desktop;
    char const* first;
};

class terminal_candidates_rows : public testing::TestWithParam<candidates_case> {};

TEST_P(terminal_candidates_rows, the_usual_terminal_moves_to_the_front_and_the_rest_keep_their_order) {
    // The order expected for an unknown desktop. A change to the order in terminal_candidates has
    // to be repeated here.
    std::vector<std::string> const fixed = {"gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal", "alacritty",
                                            "tilix", "terminator", "x-terminal-emulator", "kitty"};
    std::vector<std::string> expected = fixed;
    if (*GetParam().first) {
        // Erasing before inserting keeps the name from appearing twice. For "kde", konsole moves
        // from second place to first and gnome-terminal becomes second.
        std::erase(expected, GetParam().first);
        expected.insert(expected.begin(), GetParam().first);
    }
    EXPECT_EQ(terminal_candidates(GetParam().desktop), expected);
}

// "ubuntu:GNOME" keeps the fixed order although both of its parts have rows that choose
// gnome-terminal: a list with colons is not taken apart here.
INSTANTIATE_TEST_SUITE_P(rows, terminal_candidates_rows,
                         testing::Values(candidates_case{"", ""}, candidates_case{"GNOME", "gnome-terminal"},
                                         candidates_case{"ubuntu", "gnome-terminal"}, candidates_case{"kde", "konsole"},
                                         candidates_case{"Plasma", "konsole"}, candidates_case{"XFCE", "xfce4-terminal"},
                                         candidates_case{"MATE", "mate-terminal"}, candidates_case{"sway", ""},
                                         candidates_case{"ubuntu:GNOME", ""}));

// The first call also removes the variable from the environment, which is why the second call
// finds nothing.
TEST(activation_token, is_returned_once) {
    setenv("XDG_ACTIVATION_TOKEN", "token-43", 1);
    EXPECT_EQ(px_take_activation_token(), "token-43");
    EXPECT_EQ(getenv("XDG_ACTIVATION_TOKEN"), nullptr);
    EXPECT_EQ(px_take_activation_token(), "");
}

struct version_case {
    char const* text;
    uint32_t major, minor;
};

class libc_version_rows : public testing::TestWithParam<version_case> {};

TEST_P(libc_version_rows, parses_major_and_minor) {
    libc_version const version = parse_libc_version(GetParam().text);
    EXPECT_EQ(version.major, GetParam().major);
    EXPECT_EQ(version.minor, GetParam().minor);
}

// A missing minor number reads as 0, a third number is ignored, and empty text gives 0 for both.
INSTANTIATE_TEST_SUITE_P(rows, libc_version_rows,
                         testing::Values(version_case{"2.39", 2, 39}, version_case{"2", 2, 0},
                                         version_case{"2.36.1", 2, 36}, version_case{"", 0, 0}));

// Python asks the C library through confstr, a way of its own.
TEST(libc_version, matches_what_python_reads) {
    // confstr answers with text such as "glibc 2.39"; the split keeps the number alone.
    FILE* python = popen("/usr/bin/python3 -c \"import os; print(os.confstr('CS_GNU_LIBC_VERSION').split()[1])\"", "r");
    ASSERT_NE(python, nullptr);
    char text[64] = {};
    // fgets keeps the line end, so the parser is also given a version followed by a newline.
    ASSERT_NE(fgets(text, sizeof text, python), nullptr);
    pclose(python);
    libc_version const expected = parse_libc_version(text);
    // Text that can't be parsed gives 0, so without this check two failed readings could agree and
    // pass.
    ASSERT_GT(expected.major, 0u);
    uint64_t const packed = px_libc_version();
    // The major number sits in the low 32 bits and the minor in the high 32: 2.39 is packed as 39
    // * 2^32 + 2.
    EXPECT_EQ(uint32_t(packed), expected.major);
    EXPECT_EQ(uint32_t(packed >> 32), expected.minor);
}

}  // namespace
