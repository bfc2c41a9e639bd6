/*
 * Checks the list of folders itself, without any table: how paths are normalised and kept unique,
 * how a file is matched to a folder, when change callbacks run, and how the list is read from and
 * written to settings values. Adding, finding and removing go through the same normal form, so
 * different spellings of a path meet in one entry. Path handling is compared with Python's own
 * functions, and saved entries are loaded into a second list to prove the round trip.
 */
#include "app/window/folders/folder_list.h"

#include <gtest/gtest.h>

#include "app/window/folders/folder_path.h"
#include "core/path_functions.h"
#include "tests/core/normpath_oracle.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

using strings = std::vector<std::string>;
using test_support::compact;
using test_support::json;

strings paths_of(folder_list const& list) {
    strings paths;
    for (int i = 0; i < list.folder_count(); ++i) paths.push_back(list.folder_at(i).path);
    return paths;
}

struct folder_list_test : ::testing::Test {
    // Each test of this fixture ends with the list's own consistency check, whatever state the
    // test left it in.
    ~folder_list_test() override { EXPECT_EQ(check_folder_list(*list), ""); }
    SP<folder_list> list{new folder_list()};
};

// The paths never start with "//", which normpath keeps and we fold.
TEST(normal_folder_path_test, agrees_with_python_normpath_on_absolute_paths) {
    // Random paths give breadth; the fixed ones added below make sure that the root, a step above
    // the root and a control character are covered in each run.
    strings paths = random_absolute_paths();
    for (char const* p : {"/", "/..", "/a/b/..", "/x/.hidden/", "/tab\there"}) paths.push_back(p);
    strings const normal = python_normpath(paths);
    // Has to stop the test on failure, since the loop below indexes both vectors with the same i.
    ASSERT_EQ(normal.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(normal_folder_path(substring(paths[i])), normal[i]) << paths[i];
    // Paths that do not start at the root give an empty result. That includes "~/a": the home
    // directory is not filled in at this level, though loading entries does so.
    for (char const* refused : {"", "a", "./a", "~/a", "../a"}) EXPECT_EQ(normal_folder_path(refused), "") << refused;
}

TEST_F(folder_list_test, folders_are_listed_once_under_their_normal_path) {
    struct row {
        char const* path;
        bool added;
    } const rows[] = {
        {"/p/src/", true}, {"/p/src", false},  {"/p//src/./", false}, {"/p/x/../src", false},
        {"/p", true},      {"relative", false}, {"", false},           {"/", true},
        {"/P/src", true},  // case counts
    };
    // The first four spellings all come down to /p/src, so only the first of them is added, and
    // the later ones do not move it from its place.
    for (row const& r : rows) EXPECT_EQ(list->add_folder(r.path), r.added) << r.path;
    EXPECT_EQ(paths_of(*list), (strings{"/p/src", "/p", "/", "/P/src"}));
    EXPECT_EQ(list->find_folder("/p/src/"), 0);
    EXPECT_EQ(list->find_folder("/q"), -1);
    EXPECT_EQ(list->first_folder_path(), "/p/src");

    EXPECT_FALSE(list->remove_folder("/q"));
    // Removal normalises its argument too, so a spelling that was never used for adding still
    // finds the entry.
    EXPECT_TRUE(list->remove_folder("/p/./src/"));
    EXPECT_EQ(paths_of(*list), (strings{"/p", "/", "/P/src"}));
    list->remove_all_folders();
    EXPECT_EQ(list->folder_count(), 0);
    EXPECT_EQ(list->first_folder_path(), "");
}

TEST_F(folder_list_test, labels_are_names_or_last_components) {
    folder_options named;
    named.name = "Project";
    list->add_folder("/home/me/code");
    list->add_folder("/srv/data", named);
    list->add_folder("/");
    // A given name wins over the last component. The root has no last component, so it is shown as
    // "/".
    EXPECT_EQ(list->display_names(), (strings{"code", "Project", "/"}));
    EXPECT_EQ(list->folder_label(1), "Project");
}

TEST_F(folder_list_test, a_file_belongs_to_the_first_folder_holding_it) {
    list->add_folder("/p");
    list->add_folder("/p/sub");
    list->add_folder("/q");
    struct row {
        char const* path;
        int folder;
        char const* below;
    } const rows[] = {
        {"/p/a.c", 0, "a.c"},
        {"/p/sub/x.c", 0, "sub/x.c"},  // nested folders: the earlier wins
        {"/q/deep/er/f", 2, "deep/er/f"},
        {"/q", 2, ""},
        {"/q/../p/a.c", 0, "a.c"},
        {"/pq/a.c", -1, ""},  // a prefix of bytes, not of components
        {"/r/a.c", -1, ""},
        {"p/a.c", -1, ""},
        {"", -1, ""},
    };
    // The folder's own path counts as inside it, with nothing below: /q gives folder 2 and an
    // empty rest. A path outside all the folders, a relative one and an empty one give -1.
    for (row const& r : rows) {
        folder_list::file_location const found = list->find_file(r.path);
        EXPECT_EQ(found.folder, r.folder) << r.path;
        EXPECT_EQ(found.relative_path, r.below) << r.path;
    }
    SP<folder_list> root(new folder_list());
    root->add_folder("/");
    // For /p the folder and a separator are cut from the front, three characters, but the root is
    // itself the separator, so only one is cut and "etc/hosts" keeps its first letter.
    EXPECT_EQ(root->find_file("/etc/hosts").relative_path, "etc/hosts");
}

TEST_F(folder_list_test, changes_are_announced_once_each) {
    int heard = 0;
    list->add_change_callback([&heard] { ++heard; });
    list->add_folder("/a");
    list->add_folder("/a/");  // listed already
    list->add_folder("/b");
    list->remove_folder("/c");  // not listed
    list->expand_folder("/a");  // not a change of the list
    // Only the adding of /a and of /b changed the list; the repeat, the failed removal and the
    // expansion stay silent.
    EXPECT_EQ(heard, 2);
    list->remove_folder("/a");
    list->remove_all_folders();
    list->remove_all_folders();  // empty already
    // Two more: one for removing /a and one for emptying the list of /b. Emptying it again
    // announces nothing.
    EXPECT_EQ(heard, 4);
}

TEST_F(folder_list_test, a_callback_that_changes_the_list_is_not_called_inside_itself) {
    int depth = 0, deepest = 0, rounds = 0;
    list->add_change_callback([&, this] {
        ++depth;
        deepest = std::max(deepest, depth);
        ++rounds;
        // Grows the list from within the callback. Round 1 sees one folder and adds /f1, round 2
        // sees two and adds /f2, round 3 sees three and stops.
        if (list->folder_count() < 3) list->add_folder("/f" + std::to_string(list->folder_count()));
        --depth;
    });
    list->add_folder("/start");
    // A depth of 1 shows that the rounds ran one after another, each starting only when the
    // callback had returned.
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(rounds, 3);  // the first add, and one round for each add made inside
    EXPECT_EQ(paths_of(*list), (strings{"/start", "/f1", "/f2"}));
}

TEST_F(folder_list_test, callbacks_removed_or_added_during_a_round) {
    strings heard;
    folder_list::callback_id expander = 0;
    // As a restored window does: a callback for the folders being loaded,
    // and a one-shot one that removes it at the next change.
    expander = list->add_change_callback([&] { heard.push_back("expander"); });
    folder_list::callback_id one_shot = 0;
    // The callback needs its own id, which is known only after this call returns, so it captures
    // the variable by reference and reads it when it runs.
    one_shot = list->add_change_callback([&] {
        heard.push_back("one shot");
        list->remove_change_callback(expander);
        list->remove_change_callback(one_shot);
        // Added in the middle of a round, this callback has to wait for the next change; it is
        // missing from the first expectation below.
        list->add_change_callback([&] { heard.push_back("late"); });
    });
    list->add_folder("/a");
    EXPECT_EQ(heard, (strings{"expander", "one shot"}));
    heard.clear();
    list->add_folder("/b");
    EXPECT_EQ(heard, (strings{"late"}));
}

TEST_F(folder_list_test, a_callback_may_drop_the_last_reference_to_the_list) {
    SP<folder_list> held(new folder_list());
    bool after = false;
    // Drops the only counted reference while the list is still calling its callbacks. The second
    // callback must run all the same, so the list has to last until the round is over.
    held->add_change_callback([&held] { held.reset(); });
    held->add_change_callback([&after] { after = true; });
    // The call goes through a plain pointer, because the reference is emptied while the call is
    // running.
    folder_list* raw = held.get();
    raw->add_folder("/a");
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(after);
}

TEST_F(folder_list_test, entries_are_read_with_their_paths_resolved_and_options_kept) {
    // Has to exist before the load, so that it catches the lines logged during it.
    test_support::log_lines log;
    list->load_folders(json(R"([
        {"path": "src/", "name": "Sources", "file_exclude_patterns": ["*.o", 3, "*.a"], "follow_symlinks": false},
        {"path": "."},
        {"path": "/other//"},
        {"path": "../up"},
        {"path": "~/notes"},
        {"path": ""}, {"name": "no path"}, "not an object", {"path": 7},
        {"path": "/other"}
    ])"),
                       "/p");
    // Relative entries are resolved against /p, so "." is /p itself and "../up" is /up. Entries
    // with an empty, missing or non-text path are skipped, and the last /other repeats the third
    // entry.
    EXPECT_EQ(paths_of(*list), (strings{"/p/src", "/p", "/other", "/up", normal_folder_path(home_dir() + "/notes")}));
    folder_options const& src = list->folder_at(0).options;
    EXPECT_EQ(src.name, "Sources");
    // The number between the two patterns is dropped and the rest keep their order.
    EXPECT_EQ(src.patterns[1], (strings{"*.o", "*.a"}));
    EXPECT_FALSE(src.follow_symlinks);
    // An entry that does not mention symlinks follows them.
    EXPECT_TRUE(list->folder_at(1).options.follow_symlinks);
    EXPECT_TRUE(list->expanded_folder_paths().empty());  // more than one folder
    EXPECT_EQ(log.containing("Adding folder /p/src...").size(), 1u);
    EXPECT_EQ(log.containing("Added folder /other").size(), 1u);
}

// Python's own path joining and normalising resolves the same entry paths.
TEST(folder_list_entries, paths_resolve_as_pythons_path_functions_resolve_them) {
    strings const paths = {
        ".", "./", "src", "src/", "src//", "./src", "src/./lib", "src/../docs", "a/b/../../c", "../sibling",
        "../../up", "/abs", "/abs/", "/abs//deep/", "/", "//", "~", "~/", "~/code", "~/code/", "/a/./b/..",
        "dir with space", "ünïcode/ordner",
    };
    std::string const base = "/home/someone/projects/p";
    std::string input;
    for (std::string const& p : paths) input += p + "\n";
    // One run resolves the whole batch, one path per line, which is why the piece after the last
    // newline is cut off. Trailing slashes go before the join, and a leading "//" is folded
    // afterwards because normpath would keep it.
    std::string const expected = test_support::run_python(
        "import os, sys\n"
        "base = sys.argv[1]\n"
        "for p in sys.stdin.read().split('\\n')[:-1]:\n"
        "    if p.startswith('~'): p = os.path.expanduser(p)\n"
        "    while len(p) >= 2 and p.endswith('/'): p = p[:-1]\n"
        "    r = os.path.normpath(os.path.join(base, p))\n"
        "    if r.startswith('//'): r = '/' + r.lstrip('/')\n"
        "    print(r)\n",
        input, {base});
    std::string got;
    for (std::string const& p : paths) {
        value_map entry;
        entry["path"] = p;
        value_array entries;
        entries.emplace_back(std::move(entry));
        // Each path gets a list of its own: "src" and "src/" resolve alike, and a shared list
        // would refuse the second.
        SP<folder_list> list(new folder_list());
        list->load_folders(value(std::move(entries)), substring(base));
        ASSERT_EQ(list->folder_count(), 1) << p;
        got += list->folder_at(0).path + "\n";
    }
    EXPECT_EQ(got, expected);
}

TEST_F(folder_list_test, the_written_form_is_relative_to_the_base_and_reads_back_the_same) {
    folder_options options;
    options.name = "Build";
    // Slots 3 and 6 come out below as folder_exclude_patterns and binary_file_patterns.
    options.patterns[3] = {"obj", "bin"};
    options.patterns[6] = {"*.png"};
    options.follow_symlinks = false;
    list->add_folder("/p");
    list->add_folder("/p/build", options);
    list->add_folder("/other");
    list->add_folder("/pq");
    value const written = list->save_folders("/p/");
    // The base itself is written as "." and a folder below it without the base. /pq shares only
    // leading bytes with /p, not a component, so it stays absolute.
    EXPECT_EQ(compact(written),
              compact(json(R"([{"path": "."},
                               {"name": "Build", "path": "build", "folder_exclude_patterns": ["obj", "bin"],
                                "binary_file_patterns": ["*.png"], "follow_symlinks": false},
                               {"path": "/other"}, {"path": "/pq"}])")));
    // An empty base leaves nothing to be relative to, so full paths are written.
    EXPECT_EQ(compact(list->save_folders("")), compact(json(R"([{"path": "/p"},
        {"name": "Build", "path": "/p/build", "folder_exclude_patterns": ["obj", "bin"],
         "binary_file_patterns": ["*.png"], "follow_symlinks": false}, {"path": "/other"}, {"path": "/pq"}])")));

    SP<folder_list> again(new folder_list());
    again->load_folders(written, "/p");
    ASSERT_EQ(paths_of(*again), paths_of(*list));
    for (int i = 0; i < list->folder_count(); ++i) EXPECT_EQ(again->folder_at(i).options, list->folder_at(i).options);
    // Writing the reloaded list gives the same text again, so repeated saving and loading does not
    // drift.
    EXPECT_EQ(compact(again->save_folders("/p")), compact(written));
}

TEST_F(folder_list_test, mount_points_are_added_as_they_stand) {
    list->load_folders(json(R"({"mount_points": ["/m/one/", 4, "/m/two", "relative"]})"), "/ignored");
    // The base plays no part in this form: "relative" is dropped rather than resolved against it,
    // and so is the number.
    EXPECT_EQ(paths_of(*list), (strings{"/m/one", "/m/two"}));
    EXPECT_EQ(list->folder_at(0).options, folder_options{});
}

TEST_F(folder_list_test, a_single_folder_read_is_expanded) {
    list->load_folders(json(R"({"mount_points": ["/only"]})"), "");
    EXPECT_EQ(list->expanded_folder_paths(), (strings{"/only"}));
    // Only a listed folder can be expanded; for others the call returns false and the set is
    // unchanged.
    EXPECT_FALSE(list->expand_folder("/elsewhere"));
    list->add_folder("/second");
    list->expand_folder("/second/");
    // Expanded folders are reported under their normal path, although "/second/" was asked for.
    EXPECT_EQ(list->expanded_folder_paths(), (strings{"/only", "/second"}));
}

}  // namespace
