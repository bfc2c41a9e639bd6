// The side bar of the editor program on a private display, opened on a
// repository made with git: a click on the folder's row shows its files
// with their git badges, and a click on a file row opens the file. The screenshot is left in the
// build folder to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/display/screen_image.h"
#include "tests/support/editor_program_test.h"

namespace {

using test_support::count_colour;
using test_support::image;
using test_support::read_ppm;

class side_bar_program : public test_support::editor_program_test {
protected:
    void git(std::vector<std::string> args) {
        args.insert(args.begin(), {"git", "-C", folder.path() + "/repo"});
        std::string said;
        ASSERT_EQ(rig.run(args, &said), 0) << said;
    }
    // The whole screen as a PPM to read and a PNG to look at.
    image screenshot(std::string const& name) {
        std::string const ppm = folder.path() + "/" + name + ".ppm";
        EXPECT_EQ(rig.run({"import", "-window", "root", "-depth", "8", ppm}), 0);
        rig.run({"import", "-window", "root", std::string(CORVANE_BINARY_DIR) + "/" + name + ".png"});
        return read_ppm(ppm);
    }
};

TEST_F(side_bar_program, a_click_expands_the_folder_and_a_click_on_a_file_opens_it) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    std::string const repo = folder.path() + "/repo";
    std::filesystem::create_directories(repo);
    write("repo/tracked.c", "one\n");
    write("repo/staged.c", "two\n");
    write("repo/.gitignore", "*.log\n");
    std::filesystem::create_directories(repo + "/src");
    write("repo/src/lib.c", "lib\n");
    git({"init", "-q"});
    git({"-c", "user.name=t", "-c", "user.email=t@t", "add", "tracked.c", "staged.c", ".gitignore", "src/lib.c"});
    git({"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "one"});
    write("repo/tracked.c", "one changed\n");
    write("repo/src/lib.c", "lib changed\n");
    write("repo/staged.c", "two staged\n");
    git({"add", "staged.c"});
    write("repo/added.c", "new\n");
    git({"add", "added.c"});
    write("repo/untracked.txt", "u\n");
    write("repo/build.log", "ignored\n");
    std::string const file = repo + "/tracked.c";

    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", repo, file}, rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    // With a folder, the title names the file and the folder.
    auto titled = [](std::string const& name) {
        return name + " (repo) - Corvane Text" + (geteuid() == 0 ? " (SUDO)" : "");
    };
    ASSERT_EQ(desktop.wait_for_active_title(titled("tracked.c"), start_timeout_ms), titled("tracked.c"))
        << editor->err();
    usleep(1500000);
    // The folder's row, under the "Folders" heading at the window's left.
    std::string geometry;
    ASSERT_TRUE(desktop.xdotool({"getactivewindow", "getwindowgeometry", "--shell"}, &geometry));
    int x = 0, y = 0;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
    }
    ASSERT_TRUE(desktop.xdotool({"mousemove", std::to_string(x + 45), std::to_string(y + 95), "click", "1"}));
    usleep(1500000);

    // The folder's files now show under it; a click on the last one,
    // untracked.txt (eighth row below the folder's, after src), opens it.
    // Their git badges, in the shipped theme's colour of each state, sit in
    // the side bar once the repository's first scan is applied: untracked,
    // modified, staged or added.
    struct badge_colour {
        char const* state;
        unsigned colour;
    };
    badge_colour const badges[] = {{"untracked", 0x4caf50}, {"modified", 0xe6a23c}, {"staged", 0x409eff}};
    auto missing_badges = [&](image const& shot) {
        std::string missing;
        for (badge_colour const& b : badges)
            if (count_colour(shot, b.colour, x, x + 160) == 0) missing += std::string(" ") + b.state;
        return missing;
    };
    image shot = screenshot("side_bar_display");
    for (int tries = 0; tries < 60 && shot.width > 0 && !missing_badges(shot).empty(); ++tries) {
        usleep(250000);
        shot = screenshot("side_bar_display");
    }
    ASSERT_GT(shot.width, 0);
    EXPECT_EQ(missing_badges(shot), "") << "badges missing";
    EXPECT_EQ(count_colour(shot, 0x4caf50, x + 160, shot.width), 0) << "a badge outside the side bar";
    ASSERT_TRUE(desktop.xdotool({"mousemove", std::to_string(x + 78), std::to_string(y + 193), "click", "1"}));
    EXPECT_EQ(desktop.wait_for_active_title(titled("untracked.txt"), start_timeout_ms), titled("untracked.txt"))
        << editor->err();
    ASSERT_TRUE(desktop.xdotool({"mousemove", std::to_string(x + 78), std::to_string(y + 166), "click", "3"}));
    usleep(1000000);
    screenshot("side_bar_menu");
}

}  // namespace
