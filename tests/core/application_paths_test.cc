/*
 * Checks which folders the program picks for its data, cache and packages, and what it creates,
 * empties, moves or deletes there at startup. A fixture test lays out a folder tree and calls run,
 * which starts a copy of this binary filtered to the one disabled child test. Environment
 * variables tell that child how to initialise; it prints lines such as "path:data=...", which run
 * parses into a map. The test then compares the map and the disk with what it expects. Option
 * lookup is tested directly, without a child.
 */
#include "core/application_paths.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/path_functions.h"
#include "tests/core/child_processes.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;

namespace {

// The paths are process-wide and come from the environment and the
// program's own location, so every case runs a copy of this program placed
// where the case needs it, with HOME in a fresh folder. The child prints
// what the getters return; its test is disabled in an ordinary run.

std::vector<std::string> split_lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty entry: "a\nb\n" gives two lines. Tests that count lines rely
    // on this.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The letters are l for creating the Lib and Log folders, k for safe mode entered by the shortcut,
// s for asking for safe mode, and r for trying calls that must be refused. An unset variable means
// no flags.
bool has_flag(char c) {
    char const* flags = std::getenv("CORVANE_PATHS_FLAGS");
    return flags && std::strchr(flags, c);
}

// The "path:" prefix lets the parent pick these lines out of the test framework's output and the
// log messages mixed with them.
void print_paths() {
    std::printf("path:exe=%s\n", get_executable_fname().c_str());
    std::printf("path:exe_dir=%s\n", get_executable_path().c_str());
    std::printf("path:app=%s\n", get_application_path().c_str());
    std::printf("path:data=%s\n", get_data_path().c_str());
    std::printf("path:local=%s\n", get_local_data_path().c_str());
    std::printf("path:builtin=%s\n", get_builtin_packages_path().c_str());
    std::printf("path:packages=%s\n", get_packages_path().c_str());
    std::printf("path:state=%s\n", get_state_path().c_str());
    std::printf("path:lib=%s\n", get_lib_path().c_str());
    std::printf("path:log=%s\n", get_log_path().c_str());
    std::printf("path:cache=%s\n", get_cache_path().c_str());
    std::printf("path:dev=%d\n", is_development_mode() ? 1 : 0);
    // Each argument gets its own line under the same key, and the parent joins them again in
    // order.
    std::vector<char const*> args;
    get_args_for_paths(&args);
    for (char const* arg : args) std::printf("path:arg=%s\n", arg);
}

// The child's own command line, for the options a parent passes on.
std::vector<std::string> own_arguments() {
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    // The kernel ends each argument with a zero byte, so splitting there keeps spaces and empty
    // arguments intact.
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
}

TEST(application_paths_child, DISABLED_prints_paths) {
    // The mode is "args" to rebuild the paths from the command line; other values go through
    // init_paths. Without the variable the test fails at once, before it can touch the folders of
    // whoever runs it.
    char const* mode = std::getenv("CORVANE_PATHS_CHILD");
    ASSERT_NE(mode, nullptr) << "runs inside the application_paths tests";
    // Sends log messages to the console, where the parent can look for them in the captured
    // output.
    enable_console_logging();
    if (std::string(mode) == "args") {
        std::vector<std::string> args = own_arguments();
        std::vector<char*> argv;
        // These pointers refer to the strings in args, which must stay unchanged while argv is in
        // use.
        for (std::string& arg : args) argv.push_back(arg.data());
        int const argc = int(argv.size());
        char* folders[3];
        // The order is part of the contract: init_paths_from_args takes data, local data and
        // packages by position. The names are given without the leading dashes.
        char const* names[3] = {"data", "local", "packages"};
        for (int i = 0; i < 3; ++i) {
            folders[i] = const_cast<char*>(find_arg_value(argc, argv.data(), names[i]));
            ASSERT_NE(folders[i], nullptr) << names[i];
        }
        ASSERT_TRUE(init_paths_from_args(3, folders));
    } else {
        char const* name = std::getenv("CORVANE_PATHS_NAME");
        bool safe = has_flag('s');
        // The safe mode argument goes both ways. A null pointer means safe mode is not asked for;
        // otherwise it enters as true and comes back false if the normal folders were chosen after
        // all.
        init_paths(name ? name : "Corvane Text", has_flag('l'), has_flag('k'), has_flag('s') ? &safe : nullptr);
        std::printf("path:safe=%d\n", safe ? 1 : 0);
        // The refused calls come after a successful init, so the paths printed below show whether
        // a refusal disturbed them. One call has too few entries, the other has three with a null
        // in the middle.
        if (has_flag('r')) {
            char first[] = "/elsewhere/data", second[] = "/elsewhere/local";
            char* two[] = {first, second};
            EXPECT_FALSE(init_paths_from_args(2, two));
            char* missing[] = {first, nullptr, second};
            EXPECT_FALSE(init_paths_from_args(3, missing));
        }
    }
    print_paths();
}

// What one child printed, with its exit status. The status starts at -1 so that an unfilled result
// does not look like success.
struct child_run {
    int exit_status = -1;
    std::string out;
    std::map<std::string, std::string> paths;

    // Not const, because looking up a key the child did not print inserts an empty string and
    // returns it. That is why the helpers take the result by plain reference.
    std::string const& operator[](std::string const& key) { return paths[key]; }
};

// Each test gets its own tree under top, with an empty home and one copy of the program in bin.
// Tests may assign home before calling run, which reads it anew for each child.
class application_paths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        // The paths are compared as text and the child reports resolved ones, so links in the
        // temporary folder's own path are resolved first.
        top = fs::canonical(root.path()).string();
        home = top + "/home";
        ASSERT_TRUE(fs::create_directories(home));
        program = place_program(top + "/bin");
    }

    // A copy (or hard link) of this program at dir + "/core_tests".
    static std::string place_program(std::string const& dir) {
        fs::create_directories(dir);
        std::string const target = dir + "/core_tests";
        // The hard link avoids copying the binary but fails across file systems, for example, and
        // then a real copy is made. The error code is cleared when the copy succeeds. Neither call
        // replaces an existing file, so a folder can be used only once per test.
        std::error_code failed;
        fs::create_hard_link(this_executable_path(), target, failed);
        if (failed) fs::copy_file(this_executable_path(), target, failed);
        EXPECT_FALSE(failed) << failed.message();
        return target;
    }

    // Runs the child with HOME set and both XDG variables unset, plus the
    // given assignments ("NAME=value").
    child_run run(std::vector<std::string> const& assignments, std::string const& flags = "l",
                  std::vector<std::string> const& args = {}, std::string const& exe = {}) {
        // The tool env applies assignments from left to right and the last one wins. A caller can
        // therefore override the defaults, as with CORVANE_PATHS_CHILD=args, or set an XDG
        // variable again after it was removed here.
        std::vector<std::string> argv = {"env", "-u", "XDG_CONFIG_HOME", "-u", "XDG_CACHE_HOME",
                                         "HOME=" + home, "CORVANE_PATHS_CHILD=init", "CORVANE_PATHS_FLAGS=" + flags};
        for (std::string const& a : assignments) argv.push_back(a);
        argv.push_back(exe.empty() ? program : exe);
        argv.push_back("--gtest_also_run_disabled_tests");
        argv.push_back("--gtest_filter=application_paths_child.DISABLED_prints_paths");
        // Extra arguments follow the test framework's options; the child finds them by reading its
        // own command line.
        for (std::string const& a : args) argv.push_back(a);
        test_support::command_output output = test_support::run_command(argv);
        child_run result;
        result.exit_status = output.exit_status;
        result.out = output.out;
        for (std::string const& line : split_lines(output.out)) {
            // Skips the framework's output and the log messages.
            if (line.rfind("path:", 0) != 0) continue;
            std::string::size_type const eq = line.find('=');
            // In "path:data=/x" the equals sign is at index 9, so the key is the 4 characters from
            // index 5. Splitting at the first equals sign leaves later ones in the value.
            std::string key = line.substr(5, eq - 5), value = line.substr(eq + 1);
            if (key == "arg") result.paths["args"] += value + "\n";
            else result.paths[key] = value;
        }
        // A failed check inside the child ends it with a nonzero status, which this line turns
        // into a failure of the calling test.
        EXPECT_EQ(result.exit_status, 0) << result.out;
        return result;
    }

    // Looks at the entry itself without following links, so a link to a folder does not count as a
    // folder.
    static bool is_dir(std::string const& path) { return fs::is_directory(fs::symlink_status(path)); }
    // Creates missing parent folders too, so tests also use it to bring whole data folders into
    // being.
    static void make_file(std::string const& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
    }

    // Every subfolder the data and local data folders are given.
    static void expect_created(std::string const& data, std::string const& local, bool with_lib_and_log) {
        for (char const* sub : {"/Packages", "/Packages/User", "/Local", "/Installed Packages"})
            EXPECT_TRUE(is_dir(data + sub)) << data + sub;
        // Comparing for equality also checks absence: when these folders were not asked for, they
        // must not exist.
        for (char const* sub : {"/Lib", "/Lib/python33", "/Lib/python314", "/Log"})
            EXPECT_EQ(is_dir(data + sub), with_lib_and_log) << data + sub;
        EXPECT_TRUE(is_dir(local + "/Cache/Default"));
    }

    // Only data and local are free to vary; the other five paths follow from them. The state path
    // is Local inside the data folder, not the local data folder, which holds just the cache here.
    static void expect_layout(child_run& r, std::string const& data, std::string const& local) {
        EXPECT_EQ(r["data"], data) << r.out;
        EXPECT_EQ(r["local"], local) << r.out;
        EXPECT_EQ(r["packages"], data + "/Packages");
        EXPECT_EQ(r["state"], data + "/Local");
        EXPECT_EQ(r["lib"], data + "/Lib");
        EXPECT_EQ(r["log"], data + "/Log");
        EXPECT_EQ(r["cache"], local + "/Cache");
    }

    child_processes::temporary_folder root;
    std::string top, home, program;
};

TEST_F(application_paths, xdg_unset_uses_config_and_cache_under_home) {
    child_run r = run({});
    expect_layout(r, home + "/.config/corvane-text", home + "/.cache/corvane-text");
    EXPECT_EQ(r["exe"], program);
    EXPECT_EQ(r["exe_dir"], top + "/bin");
    EXPECT_EQ(r["app"], top + "/bin");
    EXPECT_EQ(r["builtin"], top + "/bin/Packages");
    EXPECT_EQ(r["dev"], "0");
    EXPECT_EQ(r["safe"], "0");
    // The third argument passed on is the built-in packages folder next to the program, not the
    // packages folder in the data folder.
    EXPECT_EQ(r["args"], r["data"] + "\n" + r["local"] + "\n" + r["builtin"] + "\n");
    expect_created(r["data"], r["local"], true);
    struct stat st;
    ASSERT_EQ(stat(r["data"].c_str(), &st), 0);
    // The mask drops the file type bits. Only the owner has access, both to the data folder and to
    // .config, which was missing and had to be made on the way.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((home + "/.config").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// With safe mode on, both folder names gain the suffix "-safe-mode", whether they lie under the
// XDG folders or under HOME. The cache folder has a space in its path to check that it is passed
// through unchanged.
TEST_F(application_paths, xdg_folders_and_safe_mode_names) {
    struct case_ {
        bool xdg;
        std::string flags;
        std::string data, local, safe;
    };
    std::string const cfg = top + "/cfg", cache = top + "/xdg cache";
    std::vector<case_> const cases = {
        {true, "l", cfg + "/corvane-text", cache + "/corvane-text", "0"},
        {true, "ls", cfg + "/corvane-text-safe-mode", cache + "/corvane-text-safe-mode", "1"},
        {false, "ls", home + "/.config/corvane-text-safe-mode", home + "/.cache/corvane-text-safe-mode", "1"},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.data);
        std::vector<std::string> env;
        // The third case leaves the list empty and so falls back to the folders under HOME.
        if (c.xdg) env = {"XDG_CONFIG_HOME=" + cfg, "XDG_CACHE_HOME=" + cache};
        child_run r = run(env, c.flags);
        expect_layout(r, c.data, c.local);
        EXPECT_EQ(r["safe"], c.safe);
        expect_created(c.data, c.local, true);
    }
    // The XDG folders replace the ones under HOME.
    EXPECT_FALSE(fs::exists(home + "/.config/corvane-text"));
}

// Capitals become lower case and spaces become dashes, while the digit stays. The two bytes
// \xC3\x84 lie outside ASCII and must come through as they are.
TEST_F(application_paths, folder_name_lowers_capitals_and_dashes_spaces) {
    child_run r = run({"CORVANE_PATHS_NAME=My Ed 2 \xC3\x84x"});
    EXPECT_EQ(r["data"], home + "/.config/my-ed-2-\xC3\x84x");
    EXPECT_EQ(r["local"], home + "/.cache/my-ed-2-\xC3\x84x");
}

TEST_F(application_paths, empty_xdg_variables_count_as_unset) {
    // An assignment with nothing after the equals sign defines the variable as an empty string,
    // which differs from removing it.
    child_run r = run({"XDG_CONFIG_HOME=", "XDG_CACHE_HOME="});
    expect_layout(r, home + "/.config/corvane-text", home + "/.cache/corvane-text");
}

// HOME is a link here. On the first start the program's folders do not exist yet and on the second
// they do; both must report the path behind the link, or the same folder would go by two names.
TEST_F(application_paths, folders_are_resolved_from_the_first_start) {
    std::string const real_home = home;
    home = top + "/home link";
    fs::create_directory_symlink(real_home, home);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        child_run r = run({});
        expect_layout(r, real_home + "/.config/corvane-text", real_home + "/.cache/corvane-text");
    }
}

TEST_F(application_paths, lib_and_log_folders_only_when_asked) {
    // Leaving out the l flag is the only difference from the ordinary run.
    child_run r = run({}, "");
    expect_created(r["data"], r["local"], false);
    // The paths themselves are still known.
    EXPECT_EQ(r["lib"], r["data"] + "/Lib");
    EXPECT_EQ(r["log"], r["data"] + "/Log");
}

// The old folder name is a dot and the program name as written, without lower case or dashes. Its
// existence alone redirects the data folder, while the cache stays in its usual place.
TEST_F(application_paths, old_location_under_home_is_used_outside_safe_mode) {
    std::string const old = home + "/.Corvane Text";
    ASSERT_TRUE(fs::create_directory(old));
    child_run normal = run({});
    expect_layout(normal, old, home + "/.cache/corvane-text");
    expect_created(old, home + "/.cache/corvane-text", true);
    EXPECT_FALSE(fs::exists(home + "/.config/corvane-text"));

    // The old folder still exists, but safe mode must not pick it up.
    child_run safe = run({}, "ls");
    expect_layout(safe, home + "/.config/corvane-text-safe-mode", home + "/.cache/corvane-text-safe-mode");
}

TEST_F(application_paths, without_home_the_data_paths_are_empty) {
    // The command is built by hand because run sets HOME in every child. Safe mode is asked for so
    // that its step of emptying folders is also run with no data folder known.
    test_support::command_output output = test_support::run_command(
        {"env", "-u", "HOME", "-u", "XDG_CONFIG_HOME", "-u", "XDG_CACHE_HOME", "CORVANE_PATHS_CHILD=init",
         "CORVANE_PATHS_FLAGS=ls", program, "--gtest_also_run_disabled_tests",
         "--gtest_filter=application_paths_child.DISABLED_prints_paths"});
    ASSERT_EQ(output.exit_status, 0) << output.out;
    // The newline right after the equals sign shows that the value is empty, not just that the key
    // was printed.
    for (char const* key : {"data", "local", "packages", "state", "lib", "log", "cache"})
        EXPECT_NE(output.out.find(std::string("path:") + key + "=\n"), std::string::npos) << key << output.out;
    // The built-in packages are found from the program's location and so do not depend on HOME.
    EXPECT_NE(output.out.find("path:builtin=" + top + "/bin/Packages\n"), std::string::npos) << output.out;
    // No folders appear at the root in place of the missing ones.
    EXPECT_FALSE(fs::exists("/Installed Packages"));
}

// Everything is laid out before a single safe mode start: files that must go, links whose targets
// must survive, and files outside the cleared folders. A second start without safe mode then shows
// that the emptying belongs to safe mode alone.
TEST_F(application_paths, safe_mode_empties_its_folders_and_keeps_the_normal_ones) {
    std::string const safe_data = home + "/.config/corvane-text-safe-mode";
    std::string const safe_local = home + "/.cache/corvane-text-safe-mode";
    std::string const normal_file = home + "/.config/corvane-text/Packages/keep";
    make_file(normal_file);
    // The files lie at different depths in both the data and the cache folders, so clearing has to
    // reach nested content.
    std::vector<std::string> const left = {
        safe_data + "/Packages/User/u", safe_data + "/Packages/a/b", safe_data + "/Local/s",
        safe_data + "/Lib/python33/l", safe_data + "/Installed Packages/i",
        safe_local + "/Cache/Default/c"};
    for (std::string const& f : left) make_file(f);
    // What a link inside a cleared folder points to stays.
    std::string const outside = top + "/outside";
    make_file(outside + "/precious");
    fs::create_directory_symlink(outside, safe_data + "/Packages/link");
    // A link standing in for a cleared folder is replaced, not followed.
    fs::create_directory_symlink(outside, safe_data + "/Log");
    // The data folder itself is not emptied.
    make_file(safe_data + "/Session");

    child_run r = run({}, "ls");
    expect_layout(r, safe_data, safe_local);
    EXPECT_EQ(r["safe"], "1");
    for (std::string const& f : left) EXPECT_FALSE(fs::exists(f)) << f;
    // Emptied folders must be there again afterwards. As links do not count as folders in this
    // check, Log has to be a real one by now.
    expect_created(safe_data, safe_local, true);
    EXPECT_TRUE(is_dir(safe_data + "/Log"));
    EXPECT_TRUE(fs::exists(outside + "/precious"));
    EXPECT_TRUE(fs::exists(safe_data + "/Session"));
    EXPECT_TRUE(fs::exists(normal_file));

    // Without safe mode nothing is emptied.
    make_file(safe_data + "/Packages/p");
    make_file(home + "/.config/corvane-text/Local/kept");
    child_run normal = run({}, "l");
    EXPECT_TRUE(fs::exists(normal_file));
    EXPECT_TRUE(fs::exists(home + "/.config/corvane-text/Local/kept"));
    EXPECT_TRUE(fs::exists(safe_data + "/Packages/p"));
}

// The marker file lives in the normal data folder, so the program must look there before it
// settles on safe mode.
TEST_F(application_paths, safe_mode_shortcut_file_returns_to_the_normal_folders) {
    std::string const normal = home + "/.config/corvane-text";
    make_file(normal + "/.Disable Safe Mode Shortcut");
    make_file(normal + "/Local/kept");
    child_run by_shortcut = run({}, "lsk");
    expect_layout(by_shortcut, normal, home + "/.cache/corvane-text");
    // Safe mode was asked for, but the flag comes back false, so the caller can tell that it is
    // running normally.
    EXPECT_EQ(by_shortcut["safe"], "0");
    // Going back to the normal folders must also skip the emptying that safe mode would do.
    EXPECT_TRUE(fs::exists(normal + "/Local/kept"));

    // The file counts only for safe mode entered by the shortcut.
    child_run asked = run({}, "ls");
    expect_layout(asked, home + "/.config/corvane-text-safe-mode", home + "/.cache/corvane-text-safe-mode");
    EXPECT_EQ(asked["safe"], "1");

    fs::remove(normal + "/.Disable Safe Mode Shortcut");
    // With the marker gone, the shortcut leads to safe mode like any other request.
    child_run without_file = run({}, "lsk");
    EXPECT_EQ(without_file["data"], home + "/.config/corvane-text-safe-mode");
    EXPECT_EQ(without_file["safe"], "1");
}

// A Data folder beside the program takes over both roles: data and local data are the same folder,
// and HOME is not used.
TEST_F(application_paths, portable_data_folder_next_to_the_program) {
    std::string const bin = top + "/portable";
    std::string const exe = place_program(bin);
    ASSERT_TRUE(fs::create_directory(bin + "/Data"));
    make_file(bin + "/Data/Local/kept");

    child_run r = run({}, "l", {}, exe);
    expect_layout(r, bin + "/Data", bin + "/Data");
    EXPECT_EQ(r["builtin"], bin + "/Packages");
    expect_created(bin + "/Data", bin + "/Data", true);
    EXPECT_TRUE(fs::exists(bin + "/Data/Local/kept"));
    // Nothing is made under HOME.
    EXPECT_TRUE(fs::is_empty(home));

    // Safe mode uses a sibling folder with its own name, so the portable data is neither used nor
    // emptied.
    child_run safe = run({}, "ls", {}, exe);
    expect_layout(safe, bin + "/Data (Safe Mode)", bin + "/Data (Safe Mode)");
    EXPECT_EQ(safe["safe"], "1");
    expect_created(bin + "/Data (Safe Mode)", bin + "/Data (Safe Mode)", true);
    EXPECT_TRUE(fs::exists(bin + "/Data/Local/kept"));

    make_file(bin + "/Data/.Disable Safe Mode Shortcut");
    // The marker is looked up in the portable data folder, following the same rule as under HOME.
    child_run by_shortcut = run({}, "lsk", {}, exe);
    expect_layout(by_shortcut, bin + "/Data", bin + "/Data");
    EXPECT_EQ(by_shortcut["safe"], "0");
    EXPECT_TRUE(fs::exists(bin + "/Data/Local/kept"));
}

// A program under build/x64, build/x32 or build/gn/out counts as a development build. Its packages
// then come from the res folder beside build, and the folder names gain "-development".
TEST_F(application_paths, development_build_tree) {
    struct case_ {
        std::string dir;      // the program's folder under top
        std::string builtin;  // expected, under top
    };
    // The fourth case sits directly in build/x64, with no further folder below it. In the last one
    // two parts of the path match and the outer one decides, giving /a/res and not
    // /a/build/x64/b/res.
    std::vector<case_> const cases = {
        {"/src/build/x64/bin", "/src/res"},
        {"/src/build/x32/debug/bin", "/src/res"},
        {"/src/build/gn/out", "/src/res"},
        {"/src/build/x64", "/src/res"},
        {"/a/build/x64/b/build/x32/c", "/a/res"},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.dir);
        child_run r = run({}, "l", {}, place_program(top + c.dir));
        EXPECT_EQ(r["dev"], "1");
        EXPECT_EQ(r["builtin"], top + c.builtin);
        expect_layout(r, home + "/.config/corvane-text-development", home + "/.cache/corvane-text-development");
    }
    // The folder build/gn without out below it does not match, so the packages are again expected
    // next to the program.
    child_run not_dev = run({}, "l", {}, place_program(top + "/src/build/gn"));
    EXPECT_EQ(not_dev["dev"], "0");
    EXPECT_EQ(not_dev["builtin"], top + "/src/build/gn/Packages");
}

// The steps build on each other: each run starts from the folders left by the one before, so their
// order cannot be changed freely.
TEST_F(application_paths, previous_version_data) {
    std::string const config = home + "/.config";
    std::string const current = config + "/corvane-text", v3 = config + "/corvane-text-3";
    std::string const v1 = config + "/corvane-text-1";
    std::string const session = "/Options/Session.corvane-session";

    // Only version 3 data: it stays in use.
    make_file(v3 + "/Local/v3");
    child_run only_v3 = run({});
    // The cache folder takes the same "-3" ending as the data folder.
    expect_layout(only_v3, v3, home + "/.cache/corvane-text-3");
    EXPECT_FALSE(fs::exists(current));
    EXPECT_TRUE(fs::exists(v3 + "/Local/v3"));

    // In safe mode the version 3 folder is the normal one the shortcut returns to.
    make_file(v3 + "/.Disable Safe Mode Shortcut");
    child_run shortcut = run({}, "lsk");
    // Here the normal folder is the version 3 one, so that is where the marker file is found.
    EXPECT_EQ(shortcut["data"], v3);
    EXPECT_EQ(shortcut["safe"], "0");
    child_run safe = run({}, "ls");
    EXPECT_EQ(safe["data"], config + "/corvane-text-safe-mode");

    // Other names never take the version 3 data.
    child_run other = run({"CORVANE_PATHS_NAME=Corvane Text Beta"});
    EXPECT_EQ(other["data"], config + "/corvane-text-beta");

    // Data of this version without the old session file wins.
    ASSERT_TRUE(fs::create_directory(current));
    // An empty folder is enough to count as data of this version, even though the version 3 folder
    // is still there.
    child_run both = run({});
    EXPECT_EQ(both["data"], current);

    // With the old session file in it, version 3 is preferred.
    make_file(current + session);
    // The session file marks the current folder as the older layout. While version 3 data exists,
    // that folder is passed over and left untouched.
    child_run older_layout = run({});
    EXPECT_EQ(older_layout["data"], v3);
    EXPECT_TRUE(fs::exists(current + session));

    // Without version 3, the older layout moves aside to the version 1 name.
    fs::remove_all(v3);
    // The whole folder is renamed to the "-1" name and an empty one is set up in its place, so the
    // data path is the same as before but the session file is no longer in it.
    child_run moved = run({});
    EXPECT_EQ(moved["data"], current);
    EXPECT_TRUE(fs::exists(v1 + session));
    EXPECT_FALSE(fs::exists(current + session));
    expect_created(current, home + "/.cache/corvane-text", true);
}

// Moving aside needs a free name. When the "-1" folder exists, nothing is merged or overwritten:
// the older layout stays in use and both folders keep their files.
TEST_F(application_paths, older_layout_stays_when_the_version_1_folder_is_taken) {
    std::string const config = home + "/.config";
    std::string const session = "/Options/Session.corvane-session";
    make_file(config + "/corvane-text" + session);
    make_file(config + "/corvane-text-1/Local/other");
    child_run r = run({});
    EXPECT_EQ(r["data"], config + "/corvane-text");
    EXPECT_TRUE(fs::exists(config + "/corvane-text" + session));
    EXPECT_TRUE(fs::exists(config + "/corvane-text-1/Local/other"));
}

// Version 3 data is also found under the old naming scheme in HOME. The cache still goes to the
// regular place, with the "-3" ending.
TEST_F(application_paths, version_3_in_the_old_home_location) {
    std::string const v3 = home + "/.Corvane Text 3";
    ASSERT_TRUE(fs::create_directory(v3));
    child_run r = run({});
    EXPECT_EQ(r["data"], v3);
    EXPECT_EQ(r["local"], home + "/.cache/corvane-text-3");
}

// The cache now lives in the local data folder, so Cache and Index inside the data folder are
// leftovers. Their removal is logged, and the message must name the full path.
TEST_F(application_paths, old_cache_and_index_inside_the_data_folder_are_deleted) {
    std::string const data = home + "/.config/corvane-text";
    make_file(data + "/Cache/Default/old");
    make_file(data + "/Index/old");
    child_run r = run({});
    EXPECT_EQ(r["data"], data);
    EXPECT_FALSE(fs::exists(data + "/Cache"));
    EXPECT_FALSE(fs::exists(data + "/Index"));
    EXPECT_NE(r.out.find("Deleting old cache path: " + data + "/Cache"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Deleting old index path: " + data + "/Index"), std::string::npos) << r.out;

    // A link in their place goes as a link; its target is left alone.
    std::string const outside = top + "/outside";
    make_file(outside + "/precious");
    // The link can be created only because the previous start removed the real Cache folder.
    fs::create_directory_symlink(outside, data + "/Cache");
    run({});
    // Asks about the link itself. Following it would find the target, which still exists.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data + "/Cache")));
    EXPECT_TRUE(fs::exists(outside + "/precious"));
}

// In portable mode data and local data are one folder, so Cache inside it is the one in use and
// must escape the cleanup of old caches.
TEST_F(application_paths, portable_cache_inside_the_data_folder_is_kept) {
    std::string const bin = top + "/portable";
    std::string const exe = place_program(bin);
    make_file(bin + "/Data/Cache/Default/kept");
    make_file(bin + "/Data/Index/kept");
    child_run r = run({}, "l", {}, exe);
    EXPECT_EQ(r["cache"], bin + "/Data/Cache");
    EXPECT_TRUE(fs::exists(bin + "/Data/Cache/Default/kept"));
    EXPECT_TRUE(fs::exists(bin + "/Data/Index/kept"));
}

// The parent's printed arguments are handed to a second process, which must arrive at the same
// paths without looking at the environment.
TEST_F(application_paths, child_rebuilds_the_same_paths_from_its_arguments) {
    child_run parent = run({"XDG_CONFIG_HOME=" + top + "/cfg", "XDG_CACHE_HOME=" + top + "/cache"});
    std::vector<std::string> const passed = split_lines(parent["args"]);
    // Fatal, because the three entries are indexed below.
    ASSERT_EQ(passed.size(), 3u);

    // The child is started elsewhere, with HOME pointing at an empty folder.
    std::string const other_home = top + "/other home";
    ASSERT_TRUE(fs::create_directory(other_home));
    home = other_home;
    // The later assignment replaces the default mode of run, and the order of the options matches
    // that in which the parent printed its values.
    child_run child = run({"CORVANE_PATHS_CHILD=args"}, "",
                          {"--data", passed[0], "--local", passed[1], "--packages", passed[2]});
    // Comparing args as well shows that the child could pass the same three values on to a process
    // of its own.
    for (char const* key : {"exe", "exe_dir", "app", "data", "local", "builtin", "packages", "state", "lib", "log",
                            "cache", "dev", "args"})
        EXPECT_EQ(child[key], parent[key]) << key;

    // Rebuilding creates nothing.
    EXPECT_TRUE(fs::is_empty(other_home));
    std::string const elsewhere = top + "/elsewhere";
    // These folders do not exist. They are taken as given and stay missing, since creating them is
    // left to the ordinary init.
    child_run fresh = run({"CORVANE_PATHS_CHILD=args"}, "",
                          {"--data", elsewhere + "/d", "--local", elsewhere + "/l", "--packages", elsewhere + "/p"});
    expect_layout(fresh, elsewhere + "/d", elsewhere + "/l");
    EXPECT_EQ(fresh["builtin"], elsewhere + "/p");
    EXPECT_FALSE(fs::exists(elsewhere));
}

// Both children have the same HOME and differ only in the refused calls, so differing paths would
// mean that a refused call had changed something before it gave up.
TEST_F(application_paths, from_args_needs_exactly_three_given_paths) {
    child_run plain = run({});
    child_run refused = run({}, "lr");
    for (char const* key : {"data", "local", "builtin", "packages", "state", "lib", "log", "cache", "args"})
        EXPECT_EQ(refused[key], plain[key]) << key;
}

// Only the exact form "--data" followed by a separate argument counts, and the first match wins.
// An empty argument is a valid value and differs from the null returned when nothing is found.
TEST(find_arg_value, returns_the_argument_after_the_option) {
    struct case_ {
        std::vector<std::string> argv;
        char const* expected;
    };
    std::vector<case_> const cases = {
        {{"prog", "--data", "/d"}, "/d"},
        {{"prog", "--data", "/d", "--data", "/e"}, "/d"},
        {{"prog", "x", "--data", ""}, ""},
        {{"prog", "--data"}, nullptr},          // nothing follows
        {{"--data", "/d"}, nullptr},            // argv[0] is the program
        {{"prog", "--data=/d", "/e"}, nullptr},
        {{"prog", "-data", "/d"}, nullptr},
        {{"prog", "--dat", "/d"}, nullptr},
        {{"prog", "--datas", "/d"}, nullptr},
        {{"prog", "/d", "--data"}, nullptr},
    };
    for (case_ const& c : cases) {
        std::vector<std::string> storage = c.argv;
        // The function takes pointers to modifiable characters, so it works on a copy of the case.
        // The list has no null entry at its end, so the search has to stop at the given count.
        std::vector<char*> argv;
        for (std::string& a : storage) argv.push_back(a.data());
        char const* found = find_arg_value(int(argv.size()), argv.data(), "data");
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << c.argv.size();
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found, c.expected);
            // A pointer to the argument itself, not a copy.
            bool points_into_argv = false;
            // Compares addresses, not text. The caller may keep the result for as long as argv
            // itself lives.
            for (char* a : argv) points_into_argv |= a == found;
            EXPECT_TRUE(points_into_argv);
        }
    }
}

}  // namespace
