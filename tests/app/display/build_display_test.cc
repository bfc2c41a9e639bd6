// A build in the editor program on a private display: a build file in the
// User package, ctrl+b compiles the open C file with its error into the
// output panel, and F4 puts the caret at the error's line and column, where
// the next typing lands.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/editor_program_test.h"

namespace {

class build_program : public test_support::editor_program_test {
protected:
    std::string user_package() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5) + "/.config/corvane-text/Packages/User";
        return "";
    }
    bool exists(std::string const& path) const {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }
    // The file once it holds one of `texts` (a save may be caught half
    // written), or what it holds after about 20 s.
    std::string wait_for_one_of(std::string const& file, std::vector<std::string> const& texts) {
        auto held = [&](std::string const& now) { return std::find(texts.begin(), texts.end(), now) != texts.end(); };
        for (int tries = 0; tries < 400 && !held(read(file)); ++tries) usleep(50000);
        return read(file);
    }
};

TEST_F(build_program, ctrl_b_builds_into_the_output_panel_and_f4_goes_to_the_error) {
    if (test_support::find_program("cc").empty()) GTEST_SKIP() << "no C compiler";
    std::string const package = user_package();
    ASSERT_FALSE(package.empty());
    ASSERT_EQ(test_support::run_command({"mkdir", "-p", package}).exit_status, 0);
    // The marker says the compiler is done; the build's own output follows it.
    std::ofstream(package + "/C.corvane-build") << R"({
        "shell_cmd": "cc \"$file\" -o \"$file_base_name\"; touch built.marker",
        "file_regex": "^(..[^:]*):([0-9]+):?([0-9]+)?:? (.*)$",
        "file_patterns": ["*.c"]
    })";
    std::string const file = write("hello.c", "int main(void) {\n    int x = 1;\n    return nope;\n}\n");
    start(file);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+b"}));
    std::string const marker = folder.path() + "/built.marker";
    for (int tries = 0; tries < 200 && !exists(marker); ++tries) usleep(50000);
    ASSERT_TRUE(exists(marker)) << editor->err();
    // The output reaches the panel from the main queue, some time after the
    // marker: until it does, F4 has no result to go to and the X lands at the
    // start, which is undone before trying again.
    std::string const original = read(file);
    std::string const expected = "int main(void) {\n    int x = 1;\n    return Xnope;\n}\n";
    std::string saved;
    for (int tries = 0; tries < 20 && saved != expected; ++tries) {
        ASSERT_TRUE(desktop.xdotool({"key", "F4"}));
        ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "X"}));
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
        std::string const at_start = "X" + original;
        saved = wait_for_one_of(file, {expected, at_start});
        if (saved == expected) break;
        ASSERT_EQ(saved, at_start) << "F4 went somewhere else";
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+z"}));
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
        ASSERT_EQ(wait_for_text(file, original), original);
    }
    EXPECT_EQ(saved, expected);
    close(file);
}

}  // namespace
