// A window with the git registry binds each text sheet's file to its
// repository, so the change marks of an opened file are git's hunks.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "app/window/sheets/sheet_list_group.h"
#include "tests/app/window/window_fixture.h"
#include "tests/tandril/text/token/buffer/buffer_hunks.h"
#include "tests/vcs/tracker/git_diff_hunks.h"

namespace {

using namespace git_diff_hunks;

// Opens a file from a real git repository in a window that has a repository registry, and compares
// what the window shows with git's own answers. SetUp commits a 40-line file and then changes it
// without committing, so there are differences to mark from the start. The tests wait on the main
// queue while the sheet is bound to its repository and the scans finish. TearDown lets go of
// sheets, window and registry in that order, then drains the queue.
class sheet_repositories_threads : public window_test::window_fixture {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before a repository is made.
        if (IsSkipped()) return;
        init_repo(f, "r");
        std::string text;
        for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
        f.write("r/f.txt", text);
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "-m", "one"});
        text.replace(text.find("line 7\n"), 7, "line seven\n");
        text += "line added\n";
        f.write("r/f.txt", text);
        registry = SP<git_repo_registry>(new git_repo_registry(&git_files));
        window = new_window(addon_factory(&make_empty_addons), registry);
    }
    void TearDown() override {
        // The window is null when SetUp was skipped.
        if (window) window->sheet_list()->clear();
        window = nullptr;
        registry = nullptr;
        drain();
    }

    git_fixture f;
    // Declared before the registry that holds its address, so it is destroyed after it.
    default_file_system git_files{&px_main_work_queue(), 2};
    SP<git_repo_registry> registry;
};

TEST_F(sheet_repositories_threads, an_opened_file_is_marked_with_gits_hunks) {
    auto* s = dynamic_cast<text_sheet*>(window->open_file(f.path("r/f.txt"), -1, 0));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
    // The expected marks come from git, with -U0 so that the hunks hold changed lines and no
    // context. The check for an empty result below keeps two empty lists from counting as a match.
    std::string const want = text_of(git_hunks(f, {"diff", "-U0", "--", "f.txt"}));
    ASSERT_FALSE(want.empty());
    // The marks can arrive after the text has loaded, hence a second wait.
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return text_of(buffer_hunks(*s->buffer())) == want; }))
        << text_of(buffer_hunks(*s->buffer())) << " for " << want;
    ASSERT_NE(s->diff_base(), nullptr);
    EXPECT_TRUE(s->diff_base()->proxy()->repo());

    // A closed sheet leaves its repository.
    SP<vcs_sheet_proxy> const proxy = s->diff_base()->proxy();
    window->sheet_list()->close_sheet(s, remove_notify);
    EXPECT_FALSE(proxy->repo());
}

// With nothing watched (no change reports), a file made in the repository
// is found once the window gains the focus again, as git lists it.
TEST_F(sheet_repositories_threads, the_window_gaining_the_focus_has_its_repositories_checked_again) {
    // The sheets bound to SetUp's registry are closed before the window and registry are replaced.
    window->sheet_list()->clear();
    registry = SP<git_repo_registry>(new git_repo_registry(nullptr));
    window = new_window(addon_factory(&make_empty_addons), registry);
    auto* s = dynamic_cast<text_sheet*>(window->open_file(f.path("r/f.txt"), -1, 0));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return s->diff_base() && s->diff_base()->proxy()->repo(); }));
    SP<git_repo> const repo = registry->find_repo(f.path("r"));
    ASSERT_TRUE(repo);
    // No scan is in flight before the first one starts either, so the count of started scans is
    // needed to know that one has finished.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }));
    EXPECT_EQ(repo->counts().untracked, 0u);
    f.write("r/new.txt", "new\n");
    window->on_focus_lost();
    window->on_focus_gained();
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return repo->counts().untracked != 0; }));
    // The counts are git's.
    uint64_t untracked = 0, modified = 0;
    std::istringstream lines(f.git_ok("r", {"status", "--porcelain", "--untracked-files=all"}));
    for (std::string line; std::getline(lines, line);) {
        untracked += line.starts_with("??");
        modified += line.size() > 1 && line[1] == 'M';
    }
    EXPECT_EQ(repo->counts().untracked, untracked);
    EXPECT_EQ(repo->counts().modified, modified);
    // Fixes the number itself, so the comparisons above can't pass with both sides at zero.
    EXPECT_EQ(untracked, 1u);
}

}  // namespace
