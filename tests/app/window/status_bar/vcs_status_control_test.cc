/*
 * Checks how a repository's head becomes the short text on the git button, and when that control
 * shows itself. The text function runs on fixed names and is then compared with git itself in a
 * temporary repository. The control's callbacks are called directly, with no repository behind
 * them, and the last test goes through update_repo with fake sheets.
 */
#include "app/window/status_bar/vcs_status_control.h"

#include <gtest/gtest.h>

#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/label/label_with_border_control.h"
#include "vcs/git_repo_registry.h"
#include "zgit/objects/oid.h"

namespace {

// Kind 1 goes with a head that names a ref, and the text is then made from ref_name.
head_info branch_head(std::string ref) {
    head_info head;
    head.kind = 1;
    head.ref_name = std::move(ref);
    return head;
}

// Leaves kind at its default and fills in the commit alone, so the text has to come from the id.
head_info detached_head(char const* hex) {
    head_info head;
    head.commit = zgit::parse_oid(hex);
    return head;
}

TEST(branch_text_test, short_names_and_detached_commits) {
    // The prefixes refs/heads/, refs/remotes/ and refs/tags/ are cut off and later slashes stay,
    // so "refs/heads/feature/x" gives "feature/x". Another name under refs/ gives nothing, a name
    // without the prefix stays whole, and a detached commit gives its first eight digits.
    struct row {
        head_info head;
        char const* text;
    } const rows[] = {
        {branch_head("refs/heads/main"), "main"},
        {branch_head("refs/heads/feature/x"), "feature/x"},
        {branch_head("refs/remotes/origin/dev"), "origin/dev"},
        {branch_head("refs/tags/v1"), "v1"},
        {branch_head("refs/stash"), ""},
        {branch_head("odd"), "odd"},
        {detached_head("0123456789abcdef0123456789abcdef01234567"), "01234567"},
        {detached_head(""), ""},  // not known yet
    };
    for (row const& r : rows) EXPECT_EQ(branch_text(r.head), r.text) << r.head.ref_name;
}

// git's own short names and abbreviations of a repository's HEAD.
TEST(branch_text_test, agrees_with_git) {
    if (!test_support::have_program("git")) GTEST_SKIP() << "git is not installed";
    test_support::temporary_folder folder;
    auto git = [&folder](std::vector<std::string> args) {
        // The name and address are passed with the command, so the commit works on a machine where
        // git has no user set up.
        args.insert(args.begin(), {"git", "-C", folder.path(), "-c", "user.name=t", "-c", "user.email=t@t"});
        test_support::command_output const out = test_support::run_command(args);
        EXPECT_EQ(out.exit_status, 0) << args[8];
        std::string text = out.out;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    };
    git({"init", "-q", "-b", "main"});
    // Detaching and rev-parse both need a commit to point at; this one needs no file.
    git({"commit", "-q", "--allow-empty", "-m", "one"});
    for (char const* branch : {"main", "feature/deep/x", "v.2-rc"}) {
        // -B creates the branch or resets it, so "main", which already exists, can go through the
        // same call.
        git({"checkout", "-q", "-B", branch});
        EXPECT_EQ(branch_text(branch_head(git({"symbolic-ref", "HEAD"}))), git({"symbolic-ref", "--short", "HEAD"}));
    }
    git({"checkout", "-q", "--detach"});
    std::string const id = git({"rev-parse", "HEAD"});
    // Compared with a cut of the full id and not with git's own short form, whose length can vary.
    EXPECT_EQ(branch_text(detached_head(id.c_str())), id.substr(0, 8));
}

TEST(vcs_status_control_test, shows_the_branch_and_the_changed_files_it_hears_of) {
    SP<vcs_status_control> c(new vcs_status_control());
    // Without a branch there is nothing to show, so the control starts hidden.
    EXPECT_FALSE(c->visible());
    c->head_changed(branch_head("refs/heads/topic"));
    EXPECT_EQ(c->branch(), "topic");
    EXPECT_TRUE(c->visible());
    c->head_changed(detached_head(""));  // an unknown head changes nothing
    EXPECT_EQ(c->branch(), "topic");

    status_counts counts;
    counts.changed = 12;
    c->counts_changed(counts);
    EXPECT_EQ(c->changes_label()->text(), "12");
    EXPECT_TRUE(c->changes_label()->visible());
    // No changes hide the label instead of showing "0".
    counts.changed = 0;
    c->counts_changed(counts);
    EXPECT_EQ(c->changes_label()->text(), "");
    EXPECT_FALSE(c->changes_label()->visible());

    c->repo_detached();
    EXPECT_EQ(c->branch(), "");
    EXPECT_FALSE(c->visible());
}

TEST(vcs_status_control_test, a_file_outside_every_repository_hides_it) {
    SP<git_repo_registry> registry(new git_repo_registry(nullptr));
    SP<vcs_status_control> c(new vcs_status_control());
    // Gives the control a branch to lose; otherwise being hidden at the end would prove nothing.
    c->head_changed(branch_head("refs/heads/old"));
    SP<sheets_test::fake_sheet> untitled(new sheets_test::fake_sheet("untitled", ""));
    c->update_repo(registry.get(), untitled.get());  // no file: nothing changes
    EXPECT_TRUE(c->visible());
    // Without a registry the call changes nothing either, so the old branch stays.
    c->update_repo(nullptr, untitled.get());
    EXPECT_TRUE(c->visible());
    // This sheet has a path, but no repository holds it, so the control has to drop the branch it
    // was showing.
    SP<sheets_test::fake_sheet> loose(new sheets_test::fake_sheet("x.c", "/nowhere/tracked/x.c"));
    c->update_repo(registry.get(), loose.get());
    EXPECT_EQ(c->repo(), nullptr);
    EXPECT_EQ(c->branch(), "");
    EXPECT_FALSE(c->visible());
}

}  // namespace
