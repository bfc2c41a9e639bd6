// A listed folder hands the tracker its repositories: its own, the one
// around it, a working tree's ".git" file inside it and the one behind a
// link; the rows' badges then carry what git says of each file. Made with
// git on the real GLib loop; the tracker runs its own thread.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/side_bar/side_bar_folders.h"
#include "app/side_bar/vcs_status_badge.h"
#include "app/window/folders/folder_list.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "tests/platform/headless_platform.h"
#include "tests/vcs/tracker/tracker_support.h"
#include "vcs/git_status.h"

namespace {

using namespace zgit_test;

// The registration runs while statics are initialised, before main starts the tests. The variable
// exists just to make that call happen, hence the maybe_unused. GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

// Members are destroyed in reverse order of declaration: contents goes first, then the list, the
// settings, the registry and the file system, with the files on disk last. The registry and
// contents hold plain pointers to file_system, so it has to stay declared before them.
class folder_repos_threads : public testing::Test {
protected:
    void SetUp() override {
        catalogue_watch_enabled = true;
        value_map entries;
        value_array excluded;
        excluded.push_back(value(std::string(".git")));
        entries["folder_exclude_patterns"] = value(std::move(excluded));
        layer = SP<settings>(new settings(std::move(entries)));
        // The layer has to exist before this line, because contents is built over it. That is why
        // contents is made here rather than in its declaration.
        contents = std::make_unique<side_bar_folders>(&file_system, registry, layer, nullptr);
        // The list's data source gets a plain pointer, while the fixture keeps ownership. TearDown
        // has to clear it before contents is destroyed.
        list->data_source()->set_folder_contents(contents.get());
    }
    void TearDown() override {
        // The order matters: the folders are removed while contents is still attached, then the
        // pointer to it is cleared, and then it is destroyed. The fixture's reference to the
        // registry is dropped before the wait, so the git thread has finished when the remaining
        // members go.
        list->remove_all_folders();
        list->data_source()->set_folder_contents(nullptr);
        contents.reset();
        registry = nullptr;
        vcs_test::wait_for_git_thread();
    }
    // Lists the folder and waits until its scan and the tracker are done.
    folder_catalogue_data_source* open(std::string const& path) {
        EXPECT_TRUE(list->add_folder(substring(path)));
        // The new folder is read from the back of the list with no turn of the loop in between, so
        // add_folder has to have reached contents by the time it returns. The pointer handed out
        // is owned by contents.
        folder_catalogue_data_source* rows = contents->folders().back().get();
        // The scan is waited for first. A count of zero requests read while the scan is still
        // running would not show that the tracker had been told of everything the scan finds.
        EXPECT_TRUE(run_loop_until([&] { return !rows->folder()->is_busy(); }));
        EXPECT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
        return rows;
    }
    // The working folder of the repository tracked for a path, once scanned.
    std::string tracked_at(std::string const& path) {
        // The reference is held across the loop below, so the repository stays alive even if the
        // registry lets go of it while work is being processed.
        SP<git_repo> const repo = registry->find_repo(substring(path));
        if (!repo) return "(none)";
        // Before the first scan starts there is none in flight either, so testing scan_in_flight
        // alone could end the wait at once. The count of started scans rules that out.
        EXPECT_TRUE(run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }));
        return repo->working_dir();
    }

    git_fixture f;
    default_file_system file_system{&px_main_work_queue(), 2};
    SP<git_repo_registry> registry{new git_repo_registry(&file_system)};
    SP<settings> layer;
    SP<folder_list> list{new folder_list};
    std::unique_ptr<side_bar_folders> contents;
};

TEST_F(folder_repos_threads, each_kind_of_repository_reaches_the_tracker) {
    vcs_test::make_repository(f);
    f.write("r/sub/inner.c", "i\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "two"});
    // A linked working tree has a ".git" file that points back to the main repository, not a
    // ".git" folder. It sits inside "r", so the third case has two candidates for "r/wt" and has
    // to get the inner one.
    f.git_ok("r", {"worktree", "add", "-q", f.path("r/wt"), "-b", "side"});
    std::filesystem::create_directory_symlink(f.path("r"), f.path("link"));
    init_repo(f, "plain");
    f.write("plain/none.txt", "n\n");
    struct repo_case {
        char const* folder;
        char const* asked;
        char const* working;
    };
    // Paths relative to the fixture; the working folder as the tracker
    // holds it.
    repo_case const cases[] = {
        {"r", "r", "r"},                  // its own ".git" folder
        {"r/sub", "r/sub", "r"},          // inside a repository
        {"r", "r/wt", "r/wt"},            // a working tree's ".git" file inside the folder
        {"link", "link", "r"},            // reached through a link
        {"plain", "plain", "plain"},      // a repository without commits
    };
    // Each case lists one folder, asks for a path that may differ from it, and unlists it again.
    // For example, the third lists "r" but asks for "r/wt" and expects "r/wt", while the second
    // lists "r/sub" and expects the enclosing "r".
    for (repo_case const& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " asked for " + c.asked);
        open(f.path(c.folder));
        std::string const working = tracked_at(f.path(c.asked));
        // For the link the test checks that a repository was found, not how its working folder is
        // spelt.
        if (std::string(c.folder) == "link") {
            EXPECT_NE(working, "(none)");
        } else {
            EXPECT_EQ(working, f.path(c.working));
        }
        // "r" appears in two cases, so it has to be unlisted before it can be added afresh.
        list->remove_all_folders();
    }
}

TEST_F(folder_repos_threads, badges_carry_what_git_says_of_each_file) {
    vcs_test::make_repository(f, {"clean.c", "staged.c"});
    // The ignore file is committed, so it is not itself an untracked file in the status the badges
    // are read from.
    f.write("r/.gitignore", "*.log\n");
    f.git_ok("r", {"add", ".gitignore"});
    f.git_ok("r", {"commit", "-q", "-m", "ignore"});
    f.append("r/tracked.c", "more\n");
    // The change is added to the index and nothing is written afterwards, so staged.c differs from
    // the last commit but not from the index. tracked.c gets the same text without the add and
    // counts as modified.
    f.append("r/staged.c", "more\n");
    f.git_ok("r", {"add", "staged.c"});
    f.write("r/new.txt", "n\n");
    f.write("r/build.log", "l\n");
    // The new file lies two levels below "r/deep", so the folder badge checked at the end has to
    // come from something deeper than its direct children.
    f.write("r/deep/down/new.c", "d\n");
    open(f.path("r"));
    // Besides checking the repository, this waits for its scan to finish. The badges below are
    // made straight from the registry without a further wait, so they need the status to be in
    // place.
    ASSERT_EQ(tracked_at(f.path("r")), f.path("r"));
    struct badge_case {
        char const* file;
        uint64_t status;  // 0: no badge
        char const* tool_tip;
    };
    badge_case const cases[] = {
        {"r/clean.c", 0, ""},
        {"r/tracked.c", git_status::modified, "Modified"},
        {"r/staged.c", git_status::staged, "Staged"},
        {"r/new.txt", git_status::untracked, "Untracked"},
        {"r/build.log", git_status::ignored, "Ignored"},
    };
    for (badge_case const& c : cases) {
        SCOPED_TRACE(c.file);
        SP<vcs_status_badge> const badge = create_file_status_badge(registry.get(), substring(f.path(c.file)));
        // A file with nothing to report gets no badge object at all. It needs its own branch,
        // because a mask of 0 would match any attributes in the comparison below.
        if (c.status == 0) {
            EXPECT_FALSE(badge);
            continue;
        }
        ASSERT_TRUE(badge);
        // Just the expected bits are compared, so a badge may carry other attributes as well.
        EXPECT_EQ(badge->attributes() & c.status, c.status);
        EXPECT_EQ(badge->tool_tip(), c.tool_tip);
    }
    SP<vcs_status_badge> const folder = create_folder_status_badge(registry.get(), substring(f.path("r/deep")));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->tool_tip(), "Contains untracked files");
}

}  // namespace

namespace {

// What find lists below a folder, relative to it, with the catalogue's
// and the caller's rules spelt as find's.
std::vector<std::string> find_files(std::string const& root, std::string const& rules) {
    std::vector<std::string> out;
    // The rules go between the start folder and "-type f -print". With "-path ./.git -prune -o"
    // the print belongs to the right side of the "or", so the pruned folder is neither entered nor
    // printed. sed then turns "./src/main.c" into "src/main.c". The root stands in single quotes
    // and must not contain one.
    std::string const command = "cd '" + root + "' && find . " + rules + " -type f -print | sed 's|^\\./||' | sort";
    FILE* listed = popen(command.c_str(), "r");
    if (!listed) return out;
    char line[4096];
    while (fgets(line, sizeof line, listed)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        out.push_back(text);
    }
    pclose(listed);
    return out;
}

// Every file has to lie below root, since its length plus one for the slash is cut off unchecked:
// with root "/t/one", "/t/one/src/main.c" loses 7 characters and becomes "src/main.c". Sorting
// makes the result independent of the order in which the catalogue lists files.
std::vector<std::string> relative_paths(std::vector<catalogue_file*> const& files, std::string const& root) {
    std::vector<std::string> out;
    for (catalogue_file* f : files) {
        string_buffer path;
        f->path(&path);
        out.push_back(path.str().substr(root.size() + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(folder_repos_threads, the_folders_files_are_listed_once_each_with_the_callers_rules) {
    std::vector<std::string> const names = {"a.c", "b.png", "src/main.c", "src/lib/util.c", "src/lib/logo.png",
                                            "docs/guide.md", "build/out.o", "z/y/x/w.c"};
    for (std::string const& name : names) f.write("one/" + name, name);
    f.write("two/readme.md", "r");
    // This file exists to be hidden: the fixture's exclude pattern has to keep it out of the
    // listings and out of the total below.
    f.write("one/.git/HEAD", "ref: refs/heads/main\n");
    value_array binary;
    binary.push_back(value(std::string("*.png")));
    // The pattern is set before either folder is opened, so it is in place when their files are
    // scanned.
    layer->set("binary_file_patterns", value(std::move(binary)));
    open(f.path("one"));
    open(f.path("two"));
    include_exclude_filter c_only;
    c_only.include.push_back(parse_pattern("*.c"));
    struct listing_case {
        char const* what;
        file_enumeration_filter filter;
        char const* find_rules;  // for "one"; ".git" is never listed
    };
    // The third filter points at c_only, which therefore has to outlive this table. It should
    // yield a.c, src/lib/util.c, src/main.c and z/y/x/w.c.
    listing_case const cases[] = {
        {"everything", {}, "-path ./.git -prune -o"},
        {"no binary files", {nullptr, catalogue_flags::binary, false}, "-path ./.git -prune -o ! -name '*.png'"},
        {"only C sources", {&c_only, 0, false}, "-path ./.git -prune -o -name '*.c'"},
    };
    for (listing_case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<catalogue_file*> files;
        ASSERT_TRUE(contents->collect_files_under(substring(f.path("one")), &files, c.filter));
        EXPECT_EQ(relative_paths(files, f.path("one")), find_files(f.path("one"), c.find_rules));
    }
    std::vector<catalogue_file*> every;
    contents->collect_files(&every, {});
    // Eight names in "one" and the readme in "two" make 9. A file reported twice, or the one under
    // ".git", would raise the count.
    EXPECT_EQ(every.size(), names.size() + 1) << "each file of both folders once";
    std::vector<catalogue_file*> none;
    // A path outside the listed folders is reported by the return value, which tells it apart from
    // a listed folder where the filter matches nothing.
    EXPECT_FALSE(contents->collect_files_under(substring(f.path("elsewhere")), &none, {}));
}

}  // namespace
