#pragma once
// The repositories of make_fixture_repos.sh, built once into the build
// folder and shared by every test program that asks, with helpers to open
// one with the object store and to ask git about it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/objects/object_store.h"

namespace zgit_test {

struct fixture_form {
    char const* name;
    char const* path;     // below the fixture folder, as git -C takes it
    char const* git_dir;  // the folder holding "objects", below the fixture folder
    zgit::object_format format;
};

inline std::vector<fixture_form> const& fixture_forms() {
    static std::vector<fixture_form> const forms = {
        {"loose", "loose", "loose/.git", zgit::object_format::sha1},
        {"offset deltas", "gc.git", "gc.git", zgit::object_format::sha1},
        {"reference deltas", "refdelta.git", "refdelta.git", zgit::object_format::sha1},
        {"large offsets", "large.git", "large.git", zgit::object_format::sha1},
        {"shared clone", "shared", "shared/.git", zgit::object_format::sha1},
        {"sha256", "sha256", "sha256/.git", zgit::object_format::sha256},
    };
    return forms;
}

// The fixture folder; empty (and the test failed) when it cannot be built.
inline std::string const& fixture_root() {
    static std::string const root = [] {
        std::string const dest = std::string(CORVANE_BINARY_DIR) + "/zgit-fixture";
        std::string const command = "bash '" + test_support::source_dir() +
                                    "/tests/zgit/objects/make_fixture_repos.sh' '" + dest + "' >/dev/null";
        return std::system(command.c_str()) == 0 ? dest : std::string();
    }();
    if (root.empty()) ADD_FAILURE() << "the fixture repositories could not be made";
    return root;
}

// The listing the repository scan would hand the store.
struct object_directory_walk {
    memory_arena arena;
    std::vector<zgit::dir_entry> files;
    std::vector<substring> dirs;
};

// The store over the form's own objects folder and its alternates.
class fixture_store {
public:
    explicit fixture_store(fixture_form const& form)
        : store(new zgit::object_store(&fs, form.format)) {
        std::string const git_dir = fixture_root() + "/" + form.git_dir;
        std::vector<std::string> paths = {git_dir};
        std::ifstream alternates(git_dir + "/objects/info/alternates");
        for (std::string line; std::getline(alternates, line);) {
            if (line.size() > 8 && line.compare(line.size() - 8, 8, "/objects") == 0)
                paths.push_back(line.substr(0, line.size() - 8));
        }
        walks.resize(paths.size());
        std::vector<zgit::object_directory_listing> listings;
        for (size_t i = 0; i < paths.size(); ++i) {
            zgit::walk_dir_tree(&fs, paths[i], &walks[i].files, &walks[i].dirs, &walks[i].arena, nullptr, 0);
            listings.push_back({paths[i], &walks[i].files});
        }
        store->scan_object_directories(listings);
    }

    zgit::posix_file_system fs;
    std::vector<object_directory_walk> walks;
    SP<zgit::object_store> store;
};

struct git_object {
    std::string id;
    std::string type;
    std::string content;
};

// Every object of the repository as `git cat-file --batch` gives it, in
// the order of --batch-all-objects.
inline std::vector<git_object> all_git_objects(fixture_form const& form) {
    std::string const repo = fixture_root() + "/" + form.path;
    auto listed = test_support::run_command({"git", "-C", repo, "cat-file", "--batch-all-objects",
                                             "--batch-check=%(objectname)"});
    EXPECT_EQ(listed.exit_status, 0);
    auto batch = test_support::run_command({"git", "-C", repo, "cat-file", "--batch"}, listed.out);
    EXPECT_EQ(batch.exit_status, 0);
    std::vector<git_object> objects;
    std::string const& out = batch.out;
    for (size_t at = 0; at < out.size();) {
        size_t const line_end = out.find('\n', at);
        std::istringstream header(out.substr(at, line_end - at));
        git_object o;
        size_t size = 0;
        header >> o.id >> o.type >> size;
        o.content = out.substr(line_end + 1, size);
        at = line_end + 1 + size + 1;
        objects.push_back(std::move(o));
    }
    return objects;
}

inline std::string git_output(fixture_form const& form, std::vector<std::string> const& args) {
    std::vector<std::string> argv = {"git", "-C", fixture_root() + "/" + form.path};
    argv.insert(argv.end(), args.begin(), args.end());
    auto done = test_support::run_command(argv);
    EXPECT_EQ(done.exit_status, 0);
    return done.out;
}

}  // namespace zgit_test
