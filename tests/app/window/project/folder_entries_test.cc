/*
 * Checks how a project's folder list is read into entries with resolved paths and written back as
 * JSON. Most tests pass a small JSON value to read_folder_entries and compare either the paths or
 * whole entries. The writing tests pass entries to write_folder_entries and read the result again
 * with the same project folder, so the two directions have to agree. Path resolution is compared
 * with what a short Python script prints for the same input. The tests share no state, as the
 * project folder is an argument of each call.
 */
#include "app/window/project/folder_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/path_functions.h"
#include "core/value.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"

namespace {

using test_support::compact;
using test_support::json;

std::vector<std::string> paths_of(std::vector<folder_entry> const& entries) {
    std::vector<std::string> paths;
    for (folder_entry const& e : entries) paths.push_back(e.path);
    return paths;
}

// One entry with the given path, as the file holds it.
value entry_with_path(std::string const& path) {
    // Builds an array with a single object whose one key is "path". It serves both as input for
    // the reader and as the expected form of what the writer produces.
    value_map entry;
    entry["path"] = path;
    value_array entries;
    entries.emplace_back(std::move(entry));
    return value(std::move(entries));
}

TEST(folder_entries, project_folder_of_a_project_path) {
    struct row {
        char const* project_path;
        char const* folder;
    };
    // A project directly under the root keeps the slash as its folder, and an empty path, a
    // project not yet saved to a file, gives an empty folder.
    for (row const& r :
         std::vector<row>{{"/home/u/p/x.corvane-project", "/home/u/p"}, {"/x.corvane-project", "/"}, {"", ""}}) {
        EXPECT_EQ(project_folder_of(r.project_path), r.folder) << r.project_path;
    }
}

// Python's own path joining and normalising resolves the same paths.
TEST(folder_entries, entry_paths_resolve_as_pythons_path_functions_resolve_them) {
    std::vector<std::string> const paths = {
        ".",
        "./",
        "src",
        "src/",
        "src//",
        "./src",
        "src/./lib",
        "src/../docs",
        "a/b/../../c",
        "../sibling",
        "../../up",
        "/abs",
        "/abs/",
        "/abs//deep/",
        "/",
        "//",
        "~",
        "~/",
        "~/code",
        "~/code/",
        "/a/./b/..",
        "dir with space",
        "ünïcode/ordner",
    };
    std::string const project_folder = "/home/someone/projects/p";
    std::string input;
    // Each path ends in a line feed, so the script's split leaves an empty last piece, which it
    // drops. A path containing a line feed would upset the pairing.
    for (std::string const& p : paths) input += p + "\n";
    // Trailing slashes are cut before joining, but a lone "/" stays: "src//" becomes
    // /home/someone/projects/p/src, and "../../up" becomes /home/someone/up. An absolute path
    // replaces the base in the join. normpath keeps exactly two leading slashes, so the script
    // reduces those to one. The "~" rows depend on the home folder of whoever runs the test.
    std::string const expected = test_support::run_python(
        "import os, sys\n"
        "base = sys.argv[1]\n"
        "for p in sys.stdin.read().split('\\n')[:-1]:\n"
        "    if p.startswith('~'): p = os.path.expanduser(p)\n"
        "    while len(p) >= 2 and p.endswith('/'): p = p[:-1]\n"
        "    r = os.path.normpath(os.path.join(base, p))\n"
        "    if r.startswith('//'): r = '/' + r.lstrip('/')\n"
        "    print(r)\n",
        input, {project_folder});
    std::string got;
    for (std::string const& p : paths) {
        std::vector<folder_entry> const entries = read_folder_entries(entry_with_path(p), project_folder);
        // Each path is read on its own and must give one entry. A dropped path would otherwise
        // shift the lines after it, and entries[0] would not exist.
        ASSERT_EQ(entries.size(), 1u) << p;
        got += entries[0].path + "\n";
    }
    EXPECT_EQ(got, expected);
}

TEST(folder_entries, entries_without_a_usable_path_are_skipped) {
    // An entry is dropped when its path is empty, not a string or missing, or when the element
    // isn't an object at all. The bad elements don't stop the reading, so the last one is still
    // found.
    value const folders = json(R"([
        {"path": ""}, {"path": 5}, {"name": "no path"}, "a string", 7, null, [],
        {"path": "kept"}
    ])");
    EXPECT_EQ(paths_of(read_folder_entries(folders, "/p")), std::vector<std::string>{"/p/kept"});
    // Without a project folder a relative path names nothing.
    EXPECT_EQ(paths_of(read_folder_entries(json(R"([{"path": "rel"}, {"path": "/abs/"}])"), "")),
              std::vector<std::string>{"/abs"});
    // None of these is a list of folders. The last has the mount_points key, but with a number
    // where a list is needed.
    for (char const* shape : {"null", "5", "\"x\"", "{}", "{\"mount_points\": 3}"}) {
        EXPECT_TRUE(read_folder_entries(json(shape), "/p").empty()) << shape;
    }
}

TEST(folder_entries, every_key_of_an_entry_is_read_and_wrong_types_keep_the_defaults) {
    // Wrong types are handled one by one: the 3 inside a pattern list is left out and its
    // neighbours kept in order, while a bare string in place of a list is not taken as a list of
    // one pattern.
    value const folders = json(R"([{
        "path": "src", "name": "Sources", "follow_symlinks": false,
        "file_include_patterns": ["*.cc", 3, "*.h"], "file_exclude_patterns": ["*.o"],
        "folder_include_patterns": ["lib*"], "folder_exclude_patterns": ["build"],
        "index_include_patterns": ["*.py"], "index_exclude_patterns": ["gen*"],
        "binary_file_patterns": ["*.bin"]
    }, {
        "path": "other", "name": 3, "follow_symlinks": "no", "file_include_patterns": "*.cc"
    }])");
    std::vector<folder_entry> const entries = read_folder_entries(folders, "/p");
    ASSERT_EQ(entries.size(), 2u);
    folder_entry full;
    full.path = "/p/src";
    full.name = "Sources";
    full.follow_symlinks = false;
    full.file_include_patterns = {"*.cc", "*.h"};
    full.file_exclude_patterns = {"*.o"};
    full.folder_include_patterns = {"lib*"};
    full.folder_exclude_patterns = {"build"};
    full.index_include_patterns = {"*.py"};
    full.index_exclude_patterns = {"gen*"};
    full.binary_file_patterns = {"*.bin"};
    EXPECT_EQ(entries[0], full);
    // Only the path is set, so the other fields must still hold what a new folder_entry starts
    // with.
    folder_entry plain;
    plain.path = "/p/other";
    EXPECT_EQ(entries[1], plain);
}

TEST(folder_entries, mount_points_are_taken_as_they_stand) {
    // In this object form the paths are neither resolved nor trimmed: "/a/" keeps its slash and
    // "~/x" its tilde. Only the element that isn't a string is left out.
    value const folders = json(R"({"mount_points": ["/a/", "~/x", 4, "/b"]})");
    std::vector<folder_entry> const entries = read_folder_entries(folders, "/p");
    EXPECT_EQ(paths_of(entries), (std::vector<std::string>{"/a/", "~/x", "/b"}));
    for (folder_entry const& e : entries) EXPECT_TRUE(e.follow_symlinks && e.name.empty()) << e.path;
}

TEST(folder_entries, the_folders_member_or_the_project_alias) {
    struct row {
        char const* project;
        char const* member;  // null when there is none
    };
    // "folders" wins when both keys are present. A null under it still counts as a member and is
    // returned as such, whereas a project that isn't an object has no member even if an object
    // inside it does.
    for (row const& r : std::vector<row>{
             {R"({"folders": [1], "project": [2]})", "[1]"},
             {R"({"project": [2]})", "[2]"},
             {R"({"folders": null})", "null"},
             {R"({"settings": {}})", nullptr},
             {R"([{"folders": []}])", nullptr},
         }) {
        value const project = json(r.project);
        // The result is a pointer, so the project is held in a named local that lives until the
        // checks below are done.
        value const* member = project_folders_member(project);
        if (!r.member) {
            EXPECT_EQ(member, nullptr) << r.project;
        } else {
            ASSERT_NE(member, nullptr) << r.project;
            EXPECT_EQ(compact(*member), r.member) << r.project;
        }
    }
}

TEST(folder_entries, folders_are_written_relative_to_the_project_folder_when_inside_it) {
    struct row {
        char const* folder;
        char const* written;
    };
    std::vector<row> const rows = {
        {"/home/u/p", "."},           {"/home/u/p/src", "src"}, {"/home/u/p/src/deep", "src/deep"},
        {"/home/u/p2", "/home/u/p2"},  // a shared prefix is not a parent
        {"/home/u", "/home/u"},        // relative paths never climb
        {"/elsewhere", "/elsewhere"},
    };
    for (row const& r : rows) {
        folder_entry e;
        e.path = r.folder;
        value const written = write_folder_entries({e}, "/home/u/p");
        EXPECT_EQ(compact(written), compact(entry_with_path(r.written))) << r.folder;
        // Reading back with the same project folder must give the absolute path again, for "." as
        // well as for folders written in full.
        EXPECT_EQ(paths_of(read_folder_entries(written, "/home/u/p")), std::vector<std::string>{r.folder});
    }
    folder_entry e;
    e.path = "/home/u/p/src";
    // With no project folder there is nothing to be relative to, so the path is written as it is.
    EXPECT_EQ(compact(write_folder_entries({e}, "")), compact(entry_with_path("/home/u/p/src")));
}

TEST(folder_entries, only_what_differs_from_the_defaults_is_written_and_reads_back_the_same) {
    value const folders = json(R"([
        {"path": ".", "name": "Top", "follow_symlinks": true, "file_include_patterns": []},
        {"path": "src", "follow_symlinks": false, "binary_file_patterns": ["*.bin"],
         "folder_exclude_patterns": ["build", "out"]}
    ])");
    std::vector<folder_entry> const entries = read_folder_entries(folders, "/p");
    value const written = write_folder_entries(entries, "/p");
    // The first folder's true follow_symlinks and empty pattern list equal the defaults and
    // disappear, while the second's false is written out. The path "." was read as "/p" and
    // becomes "." again.
    EXPECT_EQ(compact(written), compact(json(R"([
        {"name": "Top", "path": "."},
        {"path": "src", "follow_symlinks": false, "binary_file_patterns": ["*.bin"],
         "folder_exclude_patterns": ["build", "out"]}
    ])")));
    // Leaving the defaults out loses nothing, since the reader fills them in again.
    EXPECT_EQ(read_folder_entries(written, "/p"), entries);
}

}  // namespace
