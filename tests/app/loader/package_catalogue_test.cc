// The packages the loader mounts: the mount order, the ignored packages,
// package zips among the user's and the shipped packages, keymaps and
// settings read through the result.

#include "app/loader/package_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base_app_loader.h"
#include "core/default_file_system.h"
#include "core/memory_arena.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "core/string_buffer.h"
#include "tests/catalogue/resource_test_support.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;

// Turns a mount into one line of text: prefix, a space, source, then " +" and the text of an
// include pattern, repeated for each pattern. A whole plan then compares as a list of strings in
// mount order, and a failure prints readable lines. No other part of a mount_spec reaches the
// comparison.
std::vector<std::string> described(std::vector<mount_spec> const& mounts) {
    std::vector<std::string> lines;
    for (mount_spec const& m : mounts) {
        std::string line = m.prefix + " " + m.source;
        for (parsed_pattern const& p : m.filter.include) line += " +" + p.text;
        lines.push_back(line);
    }
    return lines;
}

TEST(plan_package_mounts, puts_later_sources_over_earlier_ones) {
    // Filled by position: shipped packages, data folder, the user's packages, two folders left
    // empty, then the cache. A folder left empty adds no mount, as the first expected list shows.
    package_folders folders{"/opt/p", "/d", "/d/Packages", "", "", "/c"};
    std::vector<std::string> const dictionaries = {"Dictionaries/ /usr/share/hunspell +*.dic +*.aff",
                                                   "Dictionaries/ /usr/share/myspell +*.dic +*.aff",
                                                   "Dictionaries/ /usr/share/myspell/dicts +*.dic +*.aff"};
    // The zips come in out of order and one of them is ignored. Pavonet gets neither a mount nor a
    // name. The other two sit between the shipped folder and the user's folder in the order given,
    // Zeta before Alpha, while package_names comes back sorted, Alpha before Zeta.
    package_mount_plan plan =
        plan_package_mounts(folders, {"/d/Installed Packages/Zeta.corvane-package", "/opt/p/Alpha.corvane-package",
                                      "/d/Installed Packages/Pavonet.corvane-package"},
                            {"Pavonet"});
    std::vector<std::string> expected = {"Packages/ /opt/p", "Packages/Zeta/ /d/Installed Packages/Zeta.corvane-package",
                                         "Packages/Alpha/ /opt/p/Alpha.corvane-package", "Packages/ /d/Packages",
                                         "Cache/ /c"};
    expected.insert(expected.end(), dictionaries.begin(), dictionaries.end());
    EXPECT_EQ(described(plan.mounts), expected);
    EXPECT_EQ(plan.package_names, (std::vector<std::string>{"Alpha", "Zeta"}));

    folders.extra_packages = "/x";
    folders.secondary_data = "/s";
    // With both optional folders set, the mounts run shipped, secondary, extra, user. A later
    // mount wins, so the user's files still cover the rest. The dictionaries are mounted even when
    // no zip is given.
    plan = plan_package_mounts(folders, {}, {});
    expected = {"Packages/ /opt/p", "Packages/ /s/Packages", "Packages/ /x", "Packages/ /d/Packages", "Cache/ /c"};
    expected.insert(expected.end(), dictionaries.begin(), dictionaries.end());
    EXPECT_EQ(described(plan.mounts), expected);
    // The folders searched for zips follow the same order, shipped first and the user's last. The
    // extra folder "/x" is mounted above but does not appear here.
    EXPECT_EQ(zip_package_folders(folders),
              (std::vector<std::string>{"/opt/p", "/s/Installed Packages", "/d/Installed Packages"}));
}

TEST(package_name_before, default_first_user_last_then_without_case) {
    // The two special names stand in the middle, and the lower-case "a" and "b" come before their
    // capitals, so input order cannot pass for the right answer. std::sort does not keep equal
    // elements in order, so the comparison itself must break the tie between "A" and "a". "ab"
    // before "B" shows that case is set aside first: by plain character codes "B" would come
    // before "ab".
    std::vector<std::string> names = {"b", "User", "a", "Default", "B", "A", "ab", "Zed"};
    std::sort(names.begin(), names.end(), [](std::string const& x, std::string const& y) {
        return package_name_before(x, y);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "A", "a", "ab", "B", "b", "Zed", "User"}));
}

TEST(parse_ignored_packages, takes_only_a_list_of_names) {
    struct parse_case {
        char const* text;
        std::optional<std::vector<std::string>> expected;
    };
    // An empty list and no list are different results. "[]" is a valid answer that ignores
    // nothing, while nullopt means the text cannot be used and lets the caller keep another list.
    // One entry that is not a string rejects the whole list, so ["a", 1] does not yield "a".
    parse_case const cases[] = {
        {R"(["Vintage", "Pavonet"])", std::vector<std::string>{"Vintage", "Pavonet"}},
        {"[]", std::vector<std::string>{}},
        {R"({"ignored": []})", std::nullopt},
        {R"(["a", 1])", std::nullopt},
        {R"(["a")", std::nullopt},
        {"", std::nullopt},
    };
    for (parse_case const& c : cases) EXPECT_EQ(parse_ignored_packages(c.text), c.expected) << c.text;
}

// Makes a zip with Python: each entry's name as given, so that names the
// zip tool would refuse can be written too.
void make_zip(std::string const& path, std::vector<std::pair<std::string, std::string>> const& entries) {
    // Names and texts travel as arguments and are never pasted into the script, so quotes, slashes
    // and dots in them need no escaping. The zip's own path is argv[1].
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n";
    std::vector<std::string> args = {path};
    for (auto const& [name, text] : entries) {
        // The indexes come from the size of args before the two push_backs below. With just the
        // path in it the size is 1, so the first entry reads argv[2] and argv[3], and the second
        // argv[4] and argv[5]. Pushing first would shift them.
        script += "z.writestr(zipfile.ZipInfo(sys.argv[" + std::to_string(args.size() + 1) + "]), sys.argv[" +
                  std::to_string(args.size() + 2) + "])\n";
        args.push_back(name);
        args.push_back(text);
    }
    // Closing writes the zip's central directory, without which the file is not a readable
    // archive.
    script += "z.close()\n";
    test_support::run_python(script, {}, args);
}

// Runs a real catalogue over a temporary tree. A test first writes its files and zips, then calls
// start(), and reads through read() and found() after that. With watching off, what is on disk at
// start() is what the test sees.
class package_catalogue_threads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        // Set before start() creates a catalogue, so that the catalogue is never built with
        // watching on.
        catalogue_watch_enabled = false;
        for (char const* folder : {"shipped", "data/Packages/User", "data/Installed Packages", "cache"})
            tree.mkdir(folder);
    }

    // Brings the catalogue up and waits until it is mounted.
    void start(std::vector<std::string> ignored = {}) {
        // The catalogue gets plain pointers to the file system and the main queue, so both must
        // outlive it. The ignored list is moved in, and a cached list may replace it during start.
        catalogue = std::make_unique<package_catalogue>(folders, std::move(ignored), &file_system, &main.queue);
        bool mounted = false;
        catalogue->start([&mounted] { mounted = true; });
        // Mounting is reported by callback, so the main queue has to be run here until the flag is
        // set. The callback holds a reference to the local flag, which is why the wait stays in
        // the same function.
        ASSERT_TRUE(main.run_until([&mounted] { return mounted; }));
    }
    std::optional<std::string> read(std::string const& path) {
        string_buffer out;
        // A failed read becomes nullopt, which keeps a resource that cannot be reached apart from
        // one that exists and is empty.
        if (!catalogue->packages()->read_resource(path, &out, 1 << 20, nullptr)) return std::nullopt;
        return out.str();
    }
    std::vector<std::string> found(char const* pattern) {
        memory_arena arena;
        std::vector<file_info> files;
        catalogue->packages()->find_resources(pattern, &files, &arena);
        std::vector<std::string> paths;
        // Paths are copied into strings while the arena is still alive, so nothing returned
        // depends on it. The order is kept as found, since some tests compare it.
        for (file_info const& f : files) paths.push_back(f.path.str());
        return paths;
    }

    package_tree tree;
    // Calls tree.path() while the fixture is being built, so tree has to stay declared above it.
    package_folders folders{tree.path("shipped"), tree.path("data"), tree.path("data/Packages"), "", "",
                            tree.path("cache")};
    requester main;
    default_file_system file_system{&main.queue, 2};
    // Declared last and therefore destroyed first, while the file system and the queue it points
    // to still exist.
    std::unique_ptr<package_catalogue> catalogue;
};

TEST_F(package_catalogue_threads, user_files_override_zips_which_override_shipped_packages) {
    tree.write("shipped/Default/a.txt", "shipped a");
    tree.write("shipped/Default/b.txt", "shipped b");
    tree.write("shipped/Default/c.txt", "shipped c");
    // The files form steps: a.txt is shipped only, b.txt is also in the zip, and c.txt is in all
    // three places. Each read below then shows the topmost layer that has the file.
    make_zip(tree.path("data/Installed Packages/Default.corvane-package"), {{"b.txt", "zip b"}, {"c.txt", "zip c"}});
    tree.write("data/Packages/Default/c.txt", "user c");
    start();
    EXPECT_EQ(read("Packages/Default/a.txt"), "shipped a");
    EXPECT_EQ(read("Packages/Default/b.txt"), "zip b");
    EXPECT_EQ(read("Packages/Default/c.txt"), "user c");
    // Only the zip counts as a named package here. The folders also called Default add no second
    // entry.
    EXPECT_EQ(catalogue->package_names(), (std::vector<std::string>{"Default"}));
}

TEST_F(package_catalogue_threads, ignored_packages_are_neither_mounted_nor_shown) {
    make_zip(tree.path("data/Installed Packages/Zipped.corvane-package"), {{"z.txt", "z"}});
    make_zip(tree.path("data/Installed Packages/Skipped.corvane-package"), {{"s.txt", "s"}});
    make_zip(tree.path("shipped/Shipped.corvane-package"), {{"p.txt", "p"}});
    tree.write("data/Packages/Hidden/h.txt", "h");
    tree.write("data/Packages/Shown/.git/config", "g");
    tree.write("data/Packages/Shown/v.txt", "v");
    // One ignored name is a zip and the other a plain folder in the user's packages, so both kinds
    // have to be covered.
    start({"Skipped", "Hidden"});
    EXPECT_EQ(read("Packages/Zipped/z.txt"), "z");
    EXPECT_EQ(read("Packages/Shipped/p.txt"), "p");
    EXPECT_EQ(read("Packages/Skipped/s.txt"), std::nullopt);
    EXPECT_EQ(read("Packages/Hidden/h.txt"), std::nullopt);
    // Results follow the mount order and not the alphabet: the zip beside the shipped packages,
    // the user's zip, then the user's folder. Sorted by name, Shown would come before Zipped.
    EXPECT_EQ(found("*.txt"), (std::vector<std::string>{"Packages/Shipped/p.txt", "Packages/Zipped/z.txt",
                                                       "Packages/Shown/v.txt"}));
    // The package Shown is visible, yet the file inside its .git folder is not found.
    EXPECT_EQ(found("config"), std::vector<std::string>{});
    EXPECT_EQ(catalogue->package_names(), (std::vector<std::string>{"Shipped", "Zipped"}));
}

TEST_F(package_catalogue_threads, the_ignored_packages_cache_replaces_the_configured_list) {
    make_zip(tree.path("data/Installed Packages/Zipped.corvane-package"), {{"z.txt", "z"}});
    make_zip(tree.path("data/Installed Packages/Other.corvane-package"), {{"o.txt", "o"}});
    // The cached list and the configured one name different packages, so a merge would hide both.
    // Zipped disappearing while Other can be read proves a replacement.
    tree.write("cache/Default/Ignored Packages.cache", R"(["Zipped"])");
    // Must exist before start(), since the lines checked below are written while the catalogue
    // comes up.
    test_support::log_lines log;
    start({"Other"});
    EXPECT_EQ(catalogue->ignored_packages(), (std::vector<std::string>{"Zipped"}));
    EXPECT_TRUE(log.has("ignored_packages: [Zipped]"));
    EXPECT_EQ(read("Packages/Zipped/z.txt"), std::nullopt);
    EXPECT_EQ(read("Packages/Other/o.txt"), "o");
    EXPECT_TRUE(log.has("zip path: " + tree.path("data/Installed Packages")));
}

TEST_F(package_catalogue_threads, a_damaged_ignored_packages_cache_keeps_the_configured_list) {
    make_zip(tree.path("data/Installed Packages/Other.corvane-package"), {{"o.txt", "o"}});
    // The closing bracket is missing, so the text does not parse as a list. Other therefore stays
    // ignored, and Zipped never becomes so.
    tree.write("cache/Default/Ignored Packages.cache", R"(["Zipped")");
    start({"Other"});
    EXPECT_EQ(catalogue->ignored_packages(), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(read("Packages/Other/o.txt"), std::nullopt);
}

TEST_F(package_catalogue_threads, zip_entries_that_escape_are_refused_and_logged) {
    // Where the escaping names would land if they were served.
    tree.write("data/secret.txt", "secret");
    make_zip(tree.path("data/Installed Packages/Evil.corvane-package"),
             {{"ok.txt", "ok"}, {"../escape.txt", "escaped"}, {"../../secret.txt", "x"}, {"/abs.txt", "absolute"},
              {"sub/../../up.txt", "up"}});
    test_support::log_lines log;
    start();
    // One good entry in the same zip shows that a refused name costs just that entry and not the
    // archive.
    EXPECT_EQ(read("Packages/Evil/ok.txt"), "ok");
    // Tries the places each name could lead to. From Packages/Evil, "../escape.txt" would be
    // Packages/escape.txt, and "sub/../../up.txt" goes down one and up two, giving
    // Packages/up.txt. The absolute name is tried both inside the package and beside it.
    for (char const* path : {"Packages/escape.txt", "Packages/Evil/../escape.txt", "Packages/up.txt",
                             "Packages/Evil/abs.txt", "Packages/abs.txt", "secret.txt", "Packages/../secret.txt"})
        EXPECT_EQ(read(path), std::nullopt) << path;
    EXPECT_EQ(found("*.txt"), std::vector<std::string>{"Packages/Evil/ok.txt"});
    // Five entries less ok.txt leaves four, one log line for each refused name.
    EXPECT_EQ(log.containing("zip: skipping an entry with an unsafe name").size(), 4u);
}

TEST_F(package_catalogue_threads, the_system_dictionaries_are_mounted) {
    std::vector<std::string> expected;
    for (char const* folder : {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"}) {
        // With an error code a missing folder gives an empty loop instead of an exception, so
        // machines with only some of these folders work.
        std::error_code failed;
        for (auto const& entry : std::filesystem::directory_iterator(folder, failed)) {
            std::string const name = entry.path().filename().string();
            if (entry.is_regular_file() && entry.path().extension() == ".dic") expected.push_back("Dictionaries/" + name);
        }
    }
    if (expected.empty()) GTEST_SKIP() << "no system dictionaries installed";
    start();
    std::vector<std::string> dictionaries = found("*.dic");
    std::sort(expected.begin(), expected.end());
    // A dictionary of the same name in two folders has a single resource path, so it is expected
    // once. unique drops neighbours only, hence the sort before it.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    std::sort(dictionaries.begin(), dictionaries.end());
    EXPECT_EQ(dictionaries, expected);
    EXPECT_EQ(found("README*"), std::vector<std::string>{}) << "only dictionaries and affix files";
}

TEST_F(package_catalogue_threads, a_zip_packages_settings_and_keymap_apply_and_a_broken_keymap_is_shown) {
    tree.write("shipped/Default/Preferences.corvane-settings", R"({"font_size": 10, "tab_size": 4})");
    tree.write("shipped/Default/Default.corvane-keymap",
               R"([{"keys": ["ctrl+n"], "command": "new_file"}, {"keys": ["ctrl+s"], "command": "save"}])");
    // The zip changes tab_size alone, so font_size has to come through from the shipped file:
    // settings merge by key and do not replace the whole file. Its keymap stops before the closing
    // brace and bracket and cannot parse.
    make_zip(tree.path("data/Installed Packages/Zipped.corvane-package"),
             {{"Preferences.corvane-settings", R"({"tab_size": 8})"},
              {"Default.corvane-keymap", R"([{"keys": ["ctrl+q"], "command": "zipped")"}});
    tree.write("data/Packages/User/Default.corvane-keymap", R"([{"keys": ["ctrl+n"], "command": "my_new_file"}])");
    start();

    settings_loader settings_files(catalogue->packages(), nullptr);
    SP<settings> preferences = settings_files.load("Preferences.corvane-settings");
    int tab_size = 0, font_size = 0;
    ASSERT_NE(preferences->get("tab_size"), nullptr);
    preferences->get("tab_size")->copy_to(&tab_size);
    preferences->get("font_size")->copy_to(&font_size);
    EXPECT_EQ(tab_size, 8);
    EXPECT_EQ(font_size, 10);

    base_app_loader loader(catalogue->packages());
    std::vector<std::string> shown;
    // Set before loading starts, so that an error raised early is collected too.
    loader.show_error = [&shown](std::string const& text) { shown.push_back(text); };
    loader.show_main_menu = nullptr;
    loader.load_bindings_and_menus();
    // The bindings arrive by way of the main queue, so the test runs it until some are present.
    ASSERT_TRUE(main.run_until([&loader] { return !loader.key_bindings()->bindings().empty(); }));
    std::vector<std::string> commands;
    for (key_binding const& b : loader.key_bindings()->bindings()) commands.push_back(b.command);
    // The user's ctrl+n replaces the default one; the default ctrl+s stays;
    // nothing of the broken zipped keymap loads.
    EXPECT_EQ(commands, (std::vector<std::string>{"save", "my_new_file"}));
    // Exactly one message, naming the broken file by its resource path. The two good keymaps cause
    // none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Packages/Zipped/Default.corvane-keymap"), std::string::npos) << shown[0];
}

}  // namespace
