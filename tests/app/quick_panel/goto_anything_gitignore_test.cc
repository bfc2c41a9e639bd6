// Goto anything over a folder that is a git repository: with
// "goto_anything_exclude_gitignore" the files git ignores are left out (git
// itself says which), without it every file is listed.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/quick_panel/goto_anything_overlay.h"
#include "app/window/folders/folder_list.h"
#include "core/default_file_system.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/zgit/status/status_harness.h"
#include "vcs/git_repo.h"
#include "vcs/git_repo_registry.h"
#include "vcs/git_status.h"

namespace {

using strings = std::set<std::string>;

class goto_anything_gitignore_threads : public overlay_testing::overlay_window_fixture {
protected:
    // The repository is complete on disk and git holds its registry before the base SetUp runs;
    // the overlay can only be looked up afterwards.
    void SetUp() override {
        zgit_test::init_repo(repo, "r");
        repo.write("r/.gitignore", "*.log\nout/\n");
        for (char const* name : {"a.txt", "b.log", "src/c.cc", "src/d.log", "out/e.txt", "out/deep/f.txt"})
            repo.write(std::string("r/") + name, "x\n");
        // Only a.txt and .gitignore are committed. src/c.cc stays untracked but matches no ignore
        // pattern, so it must be listed under either setting.
        repo.git_ok("r", {"add", "a.txt", ".gitignore"});
        repo.git_ok("r", {"commit", "-q", "-m", "one"});
        git = SP<git_repo_registry>(new git_repo_registry(&git_files));
        overlay_window_fixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it is tested again here.
        if (IsSkipped()) return;
        overlay = find<goto_anything_overlay>("goto");
        ASSERT_NE(overlay, nullptr);
        // As the shipped preferences leave it out.
        value_array excluded;
        excluded.push_back(value(std::string(".git")));
        // Set before the folder is added, so that its scan already leaves .git out; git ls-files
        // does not list that directory either.
        window->window_settings()->set(substring("folder_exclude_patterns"), value(std::move(excluded)));
        ASSERT_TRUE(window->folder_list()->add_folder(substring(repo.path("r"))));
        ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return goto_addon->folder_files().scanned(); }));
        // The side bar hands the repository to the tracker after its scan.
        std::string const probe = repo.path("r/b.log");
        // Without this wait the excluding round could compare its list before git's answer is
        // known. find_repo may give null until then, hence the test of r.
        ASSERT_TRUE(run_until(&px_main_work_queue(), [this, &probe] {
            SP<git_repo> const r = git->find_repo(substring(probe));
            return r && (r->file_status(substring(probe)) & git_status::ignored) != 0;
        }));
    }
    void TearDown() override {
        // A SetUp that ended early may have left no window.
        if (window) window->sheet_list()->clear();
        window = nullptr;
        git = nullptr;
        drain();
    }

    // Entries that stand for an open sheet are skipped, leaving those from the folder scan. A set
    // makes the order irrelevant.
    strings listed_files() {
        strings out;
        for (goto_file_entry const& e : overlay->file_entries().entries) {
            if (!e.sheet) out.insert(e.display.str());
        }
        return out;
    }
    // What git lists of the working tree, all files or the ignored ones.
    strings git_listed(std::vector<std::string> const& args) {
        std::istringstream lines(repo.git_ok("r", args));
        strings out;
        for (std::string line; std::getline(lines, line);) out.insert(line);
        return out;
    }

    zgit_test::git_fixture repo;
    // The registry holds a pointer to this, which is why TearDown lets go of git before the
    // members are destroyed.
    default_file_system git_files{&px_main_work_queue(), 2};
    goto_anything_overlay* overlay = nullptr;
};

TEST_F(goto_anything_gitignore_threads, the_setting_leaves_out_what_git_ignores) {
    strings const all = git_listed({"ls-files", "--cached", "--others"});
    // Of the files SetUp writes, this gives b.log, src/d.log, out/e.txt and out/deep/f.txt, so
    // excluding leaves .gitignore, a.txt and src/c.cc.
    strings const ignored = git_listed({"ls-files", "--others", "--ignored", "--exclude-standard"});
    // With nothing ignored, both settings would expect the same list and the test would prove
    // nothing.
    ASSERT_FALSE(ignored.empty());
    // The last round shows that turning the setting off brings the ignored files back.
    for (bool const exclude : {false, true, false}) {
        SCOPED_TRACE(exclude ? "excluding" : "listing all");
        window->window_settings()->set(substring("goto_anything_exclude_gitignore"), value::make_bool(exclude));
        ASSERT_TRUE(window->show_overlay("goto", test_support::json(R"({"show_files": true})")));
        strings expected;
        for (std::string const& f : all) {
            if (!exclude || !ignored.count(f)) expected.insert(f);
        }
        EXPECT_EQ(listed_files(), expected);
        ASSERT_TRUE(window->pane(0)->run_command(substring("hide_overlay"), value(), nullptr));
    }
}

}  // namespace
